// The shell's benchmarks run on the built sample issue: a headless VGA
// with it as drive C, started as qrx starts (mode 10h on the back page).
#pragma once
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "pc/pc.h"
#include "shell/core/shell_main.h"
#include "shell/screen/display.h"

namespace benchshell {

inline std::string sampleIssue() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    buf[n > 0 ? n : 0] = 0;
    return (std::filesystem::path(buf).parent_path() / ".." / "issue" / "disk").lexically_normal().string();
}

// Once per program; `name` is the program's name for the run time.
inline void bootSampleShell(const char* name) {
    static bool booted = false;
    if (booted) return;
    booted = true;
    std::string drives = "C=" + sampleIssue();
    setenv("PELLAVON_VIDEO", "headless", 1);
    setenv("PELLAVON_DRIVES", drives.c_str(), 1);
    setenv("PELLAVON_CWD", "C:\\", 1);
    setenv("PELLAVON_MACHINE", "vga", 1);
    setenv("PELLAVON_PRINTER", "/dev/null", 1);
    pc::boot(name);
    qrx::screen::pixelsSetBuilt = true;
    const char* argv[] = {"qrx"};
    qrx::core::startShell(1, argv);
}

}  // namespace benchshell
