// The Debian package: made by CPack from this build, clean for lintian,
// its dependencies worked out from the binaries, and unpacked into a
// scratch root where the packaged launcher reads the packaged sample.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/run.h"

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::runProgram;

namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

}  // namespace

TEST(DebianPackage, LintianCleanDependenciesFromTheBinariesAndItRunsFromAScratchRoot) {
    testsupport::TempDir tmp;
    const std::string build = std::string(PELLAVON_BIN_DIR) + "/..";
    testsupport::RunResult pack =
        runProgram(PELLAVON_CPACK, {"-G", "DEB", "--config", build + "/CPackConfig.cmake", "-B", tmp / "out"}, {});
    ASSERT_EQ(pack.exitCode, 0) << pack.out << pack.err;
    std::string deb;
    for (const auto& e : fs::directory_iterator(tmp / "out"))
        if (e.path().extension() == ".deb") deb = e.path();
    ASSERT_FALSE(deb.empty()) << pack.out;

    testsupport::RunResult lint = runProgram("/usr/bin/lintian", {"--no-tag-display-limit", deb}, {});
    EXPECT_EQ(lint.exitCode, 0) << lint.out;
    EXPECT_FALSE(has("\n" + lint.out, "\nE: ")) << lint.out;

    // Worked out by dpkg-shlibdeps: the window's library, those of the
    // codecs module (which only it names) and the C++ run time.
    std::string depends = runProgram("/usr/bin/dpkg-deb", {"-f", deb, "Depends"}, {}).out;
    EXPECT_TRUE(has(depends, "libsdl2-2.0-0 (>=")) << depends;
    EXPECT_TRUE(has(depends, "libpng16-16 (>=")) << depends;
    EXPECT_TRUE(has(depends, "zlib1g (>=")) << depends;
    EXPECT_TRUE(has(depends, "libstdc++6 (>=")) << depends;

    const std::string root = tmp / "root";
    ASSERT_EQ(runProgram("/usr/bin/dpkg-deb", {"-x", deb, root}, {}).exitCode, 0);
    EXPECT_TRUE(has(readFile(root + "/usr/share/doc/pellavon/copyright"), "License: OFL-1.1"));
    for (const char* f : {"usr/share/man/man6/pellavon.6.gz", "usr/share/applications/org.pellavon.Pellavon.desktop",
                          "usr/share/metainfo/org.pellavon.Pellavon.metainfo.xml",
                          "usr/share/icons/hicolor/256x256/apps/pellavon.png", "usr/share/doc/pellavon/changelog.gz"})
        EXPECT_TRUE(fs::exists(root + "/" + f)) << f;

    // Title, menu, an article, its program (vexum), back, quit.
    const std::string keys = "wait:40 Enter wait:5 Down Down Enter wait:2 dump:article R wait:2 dump:report Space "
                             "Space Space Space Space Space wait:5 dump:back Esc Y wait:2 dump:closing Enter";
    const std::string dumps = tmp / "dump";
    testsupport::RunResult r = runProgram(root + "/usr/bin/pellavon", {"--video=headless", "/C"},
                                          {{"XDG_DATA_HOME", tmp / "xdg"}, {"PELLAVON_KEYS", keys},
                                           {"PELLAVON_DUMP", dumps}, {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""}},
                                          tmp.path);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(has(readFile(dumps + "/article.txt"), "VEXUM SPACE REPORT")) << readFile(dumps + "/article.txt");
    EXPECT_TRUE(has(readFile(dumps + "/report.txt"), "Size report for A:")) << readFile(dumps + "/report.txt");
    EXPECT_TRUE(has(readFile(dumps + "/back.txt"), "►► Vexum Space Report")) << readFile(dumps + "/back.txt");
    EXPECT_TRUE(has(readFile(dumps + "/closing.txt"), "Thank you for reading.")) << readFile(dumps + "/closing.txt");
}
