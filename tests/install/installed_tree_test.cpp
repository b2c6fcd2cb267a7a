// `cmake --install` into a scratch folder, the tree moved somewhere else
// (it must not lean on the build tree or on its prefix), and the installed
// launcher reading its own sample with the installed programs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "support/run.h"

namespace fs = std::filesystem;
using testsupport::readFile;

namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

}  // namespace

TEST(InstalledTree, MovedElsewhereTheLauncherOpensItsOwnSampleWithItsOwnPrograms) {
    testsupport::TempDir tmp;
    testsupport::RunResult inst = testsupport::runProgram(
        PELLAVON_CMAKE, {"--install", std::string(PELLAVON_BIN_DIR) + "/..", "--prefix", "/usr"},
        {{"DESTDIR", tmp / "stage"}});
    ASSERT_EQ(inst.exitCode, 0) << inst.err;
    fs::rename(tmp / "stage/usr", tmp / "moved");
    const std::string root = tmp / "moved";

    for (const char* f : {"bin/pellavon", "bin/vexum", "bin/mkissue", "bin/qrxpic", "lib/pellavon/qrx",
                          "lib/pellavon/videzo", "lib/pellavon/glyfall", "share/pellavon/issues/sample/STATUS.QRY",
                          "share/pellavon/issues/sample-360k/DISK2/MENU.QRY", "share/man/man6/pellavon.6.gz",
                          "share/man/man1/vexum.1.gz", "share/doc/pellavon/README.md",
                          "share/bash-completion/completions/pellavon"})
        EXPECT_TRUE(fs::exists(root + "/" + f)) << f;
    EXPECT_TRUE(fs::is_symlink(root + "/bin/pellavon"));
    EXPECT_EQ(fs::read_symlink(root + "/bin/pellavon").string()[0], '.') << "a link that a move breaks";

    // Installed files belong to root and cannot be written by the reader:
    // the launcher reads a working copy.
    for (const auto& e : fs::recursive_directory_iterator(root + "/share/pellavon/issues"))
        if (e.is_regular_file()) chmod(e.path().c_str(), 0444);

    const std::string keys = "wait:40 Enter wait:5 Down Down Enter wait:2 dump:article R wait:2 dump:report Space "
                             "Space Space Space Space Space wait:5 dump:back Esc Y wait:2 dump:closing Enter";
    const std::string dumps = tmp / "dump";
    testsupport::RunResult r = testsupport::runProgram(
        root + "/bin/pellavon", {"/C"},
        {{"XDG_DATA_HOME", tmp / "xdg"}, {"PELLAVON_KEYS", keys}, {"PELLAVON_DUMP", dumps},
         {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""}},
        tmp.path);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(has(r.err, "reading a working copy in " + tmp.path + "/xdg/pellavon/issues/sample-")) << r.err;
    EXPECT_TRUE(has(readFile(dumps + "/article.txt"), "VEXUM SPACE REPORT")) << readFile(dumps + "/article.txt");
    EXPECT_TRUE(has(readFile(dumps + "/report.txt"), "Size report for A:")) << readFile(dumps + "/report.txt");
    EXPECT_TRUE(has(readFile(dumps + "/back.txt"), "►► Vexum Space Report")) << readFile(dumps + "/back.txt");
    EXPECT_TRUE(has(readFile(dumps + "/closing.txt"), "Thank you for reading.")) << readFile(dumps + "/closing.txt");
}
