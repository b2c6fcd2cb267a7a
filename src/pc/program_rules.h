// What program code (the shell, Vexum, Glyfall, Videzo) may not name. The
// programs reach the host and the machine only through the public headers
// of the virtual PC, and this header makes that hold by symbol: after it,
// a call of the host's C library or POSIX, a host stream, thread or clock,
// and the machine record or the host link of the virtual PC are compile
// errors that name the rule, however the declaration got into the file
// (an indirect include is caught too).
//
// The build puts it in front of every source of the programs
// (pellavon_program_code in src/pc/CMakeLists.txt). So that it comes after
// every declaration a program may use, it first includes the standard
// headers the programs use and the public headers of the virtual PC; a
// program that needs another standard header adds it to the list here (the
// build says so: a declaration inside that header fails on a name below).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/console.h"
#include "pc/cp437.h"
#include "pc/dos.h"
#include "pc/font/fonts.h"
#include "pc/host_options.h"
#include "pc/keys.h"
#include "pc/memory.h"
#include "pc/mouse.h"
#include "pc/pc.h"
#include "pc/pstring.h"
#include "pc/speaker.h"
#include "pc/types.h"
#include "pc/video.h"

// A name used where it may not be: the compiler's message names the rule.
#define PELLAVON_HOST_CALL(name) program_code_may_not_call_the_host_##name
#define PELLAVON_HOST_NAME(name) program_code_may_not_use_the_host_##name
#define PELLAVON_MACHINE_NAME(name) program_code_may_not_use_the_machine_##name

// The host's environment, files, streams, processes, time and signals:
// DOS (pc/dos.h), the console, the clock and the run time stand in for them.
#define getenv(...) PELLAVON_HOST_CALL(getenv)
#define secure_getenv(...) PELLAVON_HOST_CALL(secure_getenv)
#define setenv(...) PELLAVON_HOST_CALL(setenv)
#define unsetenv(...) PELLAVON_HOST_CALL(unsetenv)
#define putenv(...) PELLAVON_HOST_CALL(putenv)
#define fopen(...) PELLAVON_HOST_CALL(fopen)
#define freopen(...) PELLAVON_HOST_CALL(freopen)
#define fdopen(...) PELLAVON_HOST_CALL(fdopen)
#define fclose(...) PELLAVON_HOST_CALL(fclose)
#define fread(...) PELLAVON_HOST_CALL(fread)
#define fwrite(...) PELLAVON_HOST_CALL(fwrite)
#define fgets(...) PELLAVON_HOST_CALL(fgets)
#define fputs(...) PELLAVON_HOST_CALL(fputs)
#define fprintf(...) PELLAVON_HOST_CALL(fprintf)
#define printf(...) PELLAVON_HOST_CALL(printf)
#define puts(...) PELLAVON_HOST_CALL(puts)
#define getchar(...) PELLAVON_HOST_CALL(getchar)
#define putchar(...) PELLAVON_HOST_CALL(putchar)
#define perror(...) PELLAVON_HOST_CALL(perror)
#define rename(...) PELLAVON_HOST_CALL(rename)
#define unlink(...) PELLAVON_HOST_CALL(unlink)
#define mkdir(...) PELLAVON_HOST_CALL(mkdir)
#define rmdir(...) PELLAVON_HOST_CALL(rmdir)
#define opendir(...) PELLAVON_HOST_CALL(opendir)
#define readdir(...) PELLAVON_HOST_CALL(readdir)
#define chdir(...) PELLAVON_HOST_CALL(chdir)
#define getcwd(...) PELLAVON_HOST_CALL(getcwd)
#define isatty(...) PELLAVON_HOST_CALL(isatty)
#define system(...) PELLAVON_HOST_CALL(system)
#define popen(...) PELLAVON_HOST_CALL(popen)
#define fork(...) PELLAVON_HOST_CALL(fork)
#define execv(...) PELLAVON_HOST_CALL(execv)
#define execvp(...) PELLAVON_HOST_CALL(execvp)
#define execve(...) PELLAVON_HOST_CALL(execve)
#define exit(...) PELLAVON_HOST_CALL(exit)
#define _exit(...) PELLAVON_HOST_CALL(_exit)
#define quick_exit(...) PELLAVON_HOST_CALL(quick_exit)
#define atexit(...) PELLAVON_HOST_CALL(atexit)
#define abort(...) PELLAVON_HOST_CALL(abort)
#define signal(...) PELLAVON_HOST_CALL(signal)
#define raise(...) PELLAVON_HOST_CALL(raise)
#define time(...) PELLAVON_HOST_CALL(time)
#define localtime(...) PELLAVON_HOST_CALL(localtime)
#define gmtime(...) PELLAVON_HOST_CALL(gmtime)
#define mktime(...) PELLAVON_HOST_CALL(mktime)
#define clock_gettime(...) PELLAVON_HOST_CALL(clock_gettime)
#define gettimeofday(...) PELLAVON_HOST_CALL(gettimeofday)
#define sleep(...) PELLAVON_HOST_CALL(sleep)
#define usleep(...) PELLAVON_HOST_CALL(usleep)
#define nanosleep(...) PELLAVON_HOST_CALL(nanosleep)
#define rand(...) PELLAVON_HOST_CALL(rand)
#define srand(...) PELLAVON_HOST_CALL(srand)
#define FILE PELLAVON_HOST_NAME(FILE)
#define environ PELLAVON_HOST_NAME(environ)
#define cin PELLAVON_HOST_NAME(cin)
#define cout PELLAVON_HOST_NAME(cout)
#define cerr PELLAVON_HOST_NAME(cerr)
#define clog PELLAVON_HOST_NAME(clog)
#define ifstream PELLAVON_HOST_NAME(ifstream)
#define ofstream PELLAVON_HOST_NAME(ofstream)
#define fstream PELLAVON_HOST_NAME(fstream)
#define filesystem PELLAVON_HOST_NAME(filesystem)
#define chrono PELLAVON_HOST_NAME(chrono)
#define thread PELLAVON_HOST_NAME(thread)
#define this_thread PELLAVON_HOST_NAME(this_thread)
#define mutex PELLAVON_HOST_NAME(mutex)

// The machine record and what only the run time, the front-ends and the
// host see (pc/machine.h, pc/front/, pc/host/, pc/runtime_internal.h):
// programs ask the BIOS, DOS and the drivers instead.
#define machine(...) PELLAVON_MACHINE_NAME(machine)
#define Machine PELLAVON_MACHINE_NAME(Machine)
#define HostEvent PELLAVON_MACHINE_NAME(HostEvent)
#define HostEventRing PELLAVON_MACHINE_NAME(HostEventRing)
#define VideoState PELLAVON_MACHINE_NAME(VideoState)
#define MouseState PELLAVON_MACHINE_NAME(MouseState)
#define Host PELLAVON_MACHINE_NAME(Host)
#define attachToHost(...) PELLAVON_MACHINE_NAME(attachToHost)
#define hostlink PELLAVON_MACHINE_NAME(hostlink)
#define rt PELLAVON_MACHINE_NAME(rt)
#define textview PELLAVON_MACHINE_NAME(textview)
