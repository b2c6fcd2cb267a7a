// The launcher run for real, headless, from a bin folder of its own: a
// copy of the launcher, the stand-in shell of fake_programs.h as qrx and
// the real vexum and videzo; small fixture issues made on the spot.
#pragma once
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/run.h"

namespace launchertest {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

inline constexpr const char* STATUS =
    "Status file for ZENTROVA PUBLISHING\r\nZentrova Publishing\r\n12\r\nThe Test Issue\r\n1\r\n0\r\n0\r\n0\r\n"
    "Autumn 1993\r\n";

inline std::string selfExe() {
    char buf[4096];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : "";
}

// A bin folder with a copy of the launcher (it finds its programs beside
// itself), the stand-in shell and the real vexum and videzo.
struct LauncherFixture : ::testing::Test {
    testsupport::TempDir tmp;
    std::string bin = tmp / "bin";
    std::string log = tmp / "qrx.log";
    std::string xdg = tmp / "xdg";
    std::string state = tmp / "state";
    std::string dumps = tmp / "dump";

    void SetUp() override {
        fs::create_directories(bin);
        fs::copy_file(testsupport::binPath("pellavon"), bin + "/pellavon");
        fs::create_symlink(selfExe(), bin + "/qrx");
        fs::create_symlink(testsupport::binPath("vexum"), bin + "/vexum");
        fs::create_symlink(testsupport::binPath("videzo"), bin + "/videzo");
    }

    // A disk: STATUS.QRY, the shell's rounds, and further files "NAME=bytes".
    std::string makeDisk(const std::string& dir, const std::string& rounds, const std::vector<std::string>& files = {},
                         const std::string& status = STATUS) {
        writeFile(dir + "/STATUS.QRY", status);
        writeFile(dir + "/ROUNDS", rounds);
        for (const std::string& f : files) {
            size_t eq = f.find('=');
            writeFile(dir + "/" + f.substr(0, eq), f.substr(eq + 1));
        }
        return dir;
    }

    // A host program on the disk itself (a link leading off the disk would not run).
    void addProgram(const std::string& dir, const std::string& name) { fs::copy_file(selfExe(), dir + "/" + name); }
    void addCrashProgram(const std::string& dir) { addProgram(dir, "CRASH.EXE"); }

    testsupport::RunResult launch(const std::vector<std::string>& args, const std::string& keys = "") {
        return testsupport::runProgram(bin + "/pellavon", args,
                                       {{"XDG_DATA_HOME", xdg}, {"XDG_STATE_HOME", state}, {"FAKE_QRX_LOG", log}, {"PELLAVON_KEYS", keys},
                                        {"PELLAVON_DUMP", dumps}, {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""}});
    }
};

}  // namespace launchertest
