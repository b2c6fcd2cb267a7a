// What two files of the layer and the launcher use of Linux and glibc that
// the page's C library lacks, forced in front of them (web/CMakeLists.txt).
#pragma once
#include <langinfo.h>
#include <locale.h>

// The launcher's working copies exchange two folders in one step. The page
// never makes a working copy (its drive A is its own copy already), so the
// call only has to be there; it fails as on a kernel without it.
#define RENAME_EXCHANGE 2
extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath, unsigned flags);
// Its copies keep a file's holes; the page's files have none to keep, and
// a search for data finds the whole file (the lseek fails, the copy reads
// it all).
#ifndef SEEK_DATA
#define SEEK_DATA 3
#define SEEK_HOLE 4
#endif

// A PDF printout goes to the system's `lp` on Linux; the page hands its
// print jobs to the browser as downloads instead, and starting a program
// fails here as on a system without one.
#include <spawn.h>

// The printout's paper comes from glibc's LC_PAPER; the page's C library
// has no such category, so the question goes to the whole locale and is
// answered with a string (never the 279 mm of Letter): the page prints A4.
#ifndef LC_PAPER_MASK
#define LC_PAPER_MASK LC_ALL_MASK
#define _NL_PAPER_HEIGHT CODESET
#endif
