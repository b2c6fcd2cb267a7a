// `cmake --install` into a scratch folder, the tree moved somewhere else
// (it must not lean on the build tree or on its prefix), and the installed
// launcher reading its own sample with the installed programs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "support/png_read.h"
#include "support/xvfb.h"
#include "support/run.h"

namespace fs = std::filesystem;
using testsupport::readFile;

namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// One installation for the suite, staged with DESTDIR and then moved.
struct InstalledTree : ::testing::Test {
    static testsupport::TempDir* tmp;
    static std::string root;
    static void SetUpTestSuite() {
        tmp = new testsupport::TempDir;
        testsupport::RunResult inst = testsupport::runProgram(
            PELLAVON_CMAKE, {"--install", std::string(PELLAVON_BIN_DIR) + "/..", "--prefix", "/usr"},
            {{"DESTDIR", *tmp / "stage"}});
        ASSERT_EQ(inst.exitCode, 0) << inst.err;
        fs::rename(*tmp / "stage/usr", *tmp / "moved");
        root = *tmp / "moved";
        // Installed files belong to root and cannot be written by the
        // reader: the launcher reads a working copy.
        for (const auto& e : fs::recursive_directory_iterator(root + "/share/pellavon/issues"))
            if (e.is_regular_file()) chmod(e.path().c_str(), 0444);
    }
    static void TearDownTestSuite() { delete tmp; }
};
testsupport::TempDir* InstalledTree::tmp = nullptr;
std::string InstalledTree::root;

}  // namespace

TEST_F(InstalledTree, MovedElsewhereTheLauncherOpensItsOwnSampleWithItsOwnPrograms) {
    testsupport::TempDir tmp;

    for (const char* f : {"bin/pellavon", "bin/vexum", "bin/mkissue", "bin/qrxpic", "lib/pellavon/qrx",
                          "lib/pellavon/videzo", "lib/pellavon/glyfall", "lib/pellavon/pellavon-render-probe",
                          "share/pellavon/issues/sample/STATUS.QRY",
                          "share/pellavon/issues/sample-360k/DISK2/MENU.QRY", "share/man/man6/pellavon.6.gz",
                          "share/man/man1/vexum.1.gz", "share/doc/pellavon/README.md",
                          "share/bash-completion/completions/pellavon"})
        EXPECT_TRUE(fs::exists(root + "/" + f)) << f;
    EXPECT_TRUE(fs::is_symlink(root + "/bin/pellavon"));
    EXPECT_EQ(fs::read_symlink(root + "/bin/pellavon").string()[0], '.') << "a link that a move breaks";

    const std::string keys = "wait:40 Enter wait:5 Down Down Enter wait:2 dump:article R wait:2 dump:report Space "
                             "Space Space Space Space Space wait:5 dump:back Esc Y wait:2 dump:closing Enter";
    const std::string dumps = tmp / "dump";
    testsupport::RunResult r = testsupport::runProgram(
        root + "/bin/pellavon", {"/C"},
        {{"XDG_DATA_HOME", tmp / "xdg"}, {"PELLAVON_KEYS", keys}, {"PELLAVON_DUMP", dumps},
         {"PELLAVON_DRIVES", ""}, {"PELLAVON_CWD", ""}},
        tmp.path);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A working copy of the sample, and no word about it: it is always so.
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fs::exists(tmp / "xdg/pellavon/issues")) << "no working copy";
    EXPECT_TRUE(has(readFile(dumps + "/article.txt"), "VEXUM SPACE REPORT")) << readFile(dumps + "/article.txt");
    EXPECT_TRUE(has(readFile(dumps + "/report.txt"), "Size report for A:")) << readFile(dumps + "/report.txt");
    EXPECT_TRUE(has(readFile(dumps + "/back.txt"), "►► Vexum Space Report")) << readFile(dumps + "/back.txt");
    EXPECT_TRUE(has(readFile(dumps + "/closing.txt"), "Thank you for reading.")) << readFile(dumps + "/closing.txt");
}

// The installed mkissue publishes an issue on the web with the engine the
// install put into share/pellavon/web, which it does when the web preset
// had built one; without it, mkissue says how to get it and writes nothing.
TEST_F(InstalledTree, MkissueWebFindsTheInstalledEngineOrSaysHowToGetIt) {
    testsupport::TempDir tmp;
    const std::string web = root + "/share/pellavon/web", sample = root + "/share/pellavon/issues/sample";
    const char* const FILES[] = {"index.html", "pellavon.js", "pellavon.wasm"};
    bool built = true;
    for (const char* f : FILES) built = built && fs::exists(std::string(PELLAVON_WEB_ENGINE_DIR) + "/" + f);
    for (const char* f : FILES) EXPECT_EQ(fs::exists(web + "/" + f), built) << f;
    const std::map<std::string, std::string> env = {{"PELLAVON_WEB_ENGINE", ""}};
    if (!built) {
        testsupport::RunResult none = testsupport::runProgram(root + "/bin/mkissue", {"--web", tmp / "site", sample}, env);
        EXPECT_EQ(none.exitCode, 1);
        EXPECT_TRUE(has(none.err, web + "\n")) << none.err;
        EXPECT_TRUE(has(none.err, "scripts/web.sh --build-only")) << none.err;
        EXPECT_FALSE(fs::exists(tmp / "site"));
        // A stand-in engine where the install puts the real one.
        fs::create_directories(web);
        testsupport::writeFile(web + "/index.html", "<script>var issue = /*ISSUE*/null;</script>\n");
        testsupport::writeFile(web + "/pellavon.js", "// module\n");
        testsupport::writeFile(web + "/pellavon.wasm", std::string("\0asm\1\0\0\0", 8));
    }
    testsupport::RunResult r = testsupport::runProgram(root + "/bin/mkissue", {"--web", tmp / "site", sample}, env);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(tmp / "site/pellavon.wasm"), readFile(web + "/pellavon.wasm"));
    EXPECT_TRUE(has(readFile(tmp / "site/index.html"), "STATUS.QRY")) << "the page lists the issue's files";
    EXPECT_TRUE(fs::exists(tmp / "site/issue/disk/STATUS.QRY"));
}

TEST_F(InstalledTree, DesktopEntryAndMetainfoValidateAndTheIconIsPixelArtAtEverySize) {
    const std::string apps = root + "/share/applications/org.pellavon.Pellavon.desktop";
    testsupport::RunResult desktop = testsupport::runProgram("/usr/bin/desktop-file-validate", {apps}, {});
    EXPECT_EQ(desktop.exitCode, 0) << desktop.out << desktop.err;
    EXPECT_EQ(desktop.out + desktop.err, "");
    EXPECT_TRUE(has(readFile(apps), "\nExec=pellavon\n")) << "the entry opens the sample";
    testsupport::RunResult meta = testsupport::runProgram(
        "/usr/bin/appstreamcli", {"validate", "--no-net", root + "/share/metainfo/org.pellavon.Pellavon.metainfo.xml"}, {});
    EXPECT_EQ(meta.exitCode, 0) << meta.out << meta.err;

    // The 16 EGA colours (black where the icon is clear) and nothing else:
    // no smoothing crept in when the larger sizes were made.
    std::set<uint32_t> ega;
    for (int i = 0; i < 16; ++i) {
        uint32_t lo = (i & 8) ? 0x55 : 0, hi = 0xAA;
        uint32_t r = ((i & 4) ? hi : 0) + lo, g = ((i & 2) ? hi : 0) + lo, b = ((i & 1) ? hi : 0) + lo;
        if (i == 6) g = 0x55;   // brown
        ega.insert(r << 16 | g << 8 | b);
    }
    testsupport::Png icon64;
    ASSERT_TRUE(testsupport::readPng(root + "/share/icons/hicolor/64x64/apps/pellavon.png", icon64));
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        testsupport::Png icon;
        const std::string n = std::to_string(size);
        ASSERT_TRUE(testsupport::readPng(root + "/share/icons/hicolor/" + n + "x" + n + "/apps/pellavon.png", icon));
        EXPECT_EQ(icon.width, size);
        EXPECT_EQ(icon.height, size);
        int off = 0, notScaled = 0;
        for (int y = 0; y < icon.height; ++y)
            for (int x = 0; x < icon.width; ++x) {
                off += !ega.count(icon.at(x, y));
                if (size > 64) notScaled += icon.at(x, y) != icon64.at(x * 64 / size, y * 64 / size);
            }
        EXPECT_EQ(off, 0);
        EXPECT_EQ(notScaled, 0);
    }
}

// The installed desktop entry's command, as a desktop starts it (no
// terminal, a display): the installed sample opens in a window, Ctrl+F9 ends it, and nothing
// was said on the way.
TEST_F(InstalledTree, TheDesktopEntryOpensTheSampleInAWindowAndSaysNothing) {
    if (!testx::onPath("Xvfb") || !testx::onPath("xdotool")) GTEST_SKIP() << "Xvfb or xdotool is missing";
    std::string entry = readFile(root + "/share/applications/org.pellavon.Pellavon.desktop");
    std::smatch exec;
    ASSERT_TRUE(std::regex_search(entry, exec, std::regex("\nExec=([^\n]*)\n")));
    pid_t server = -1;
    const std::string display = testx::startServer(server);
    ASSERT_FALSE(display.empty());
    testsupport::TempDir tmp;
    const std::string script =
        exec[1].str() + " </dev/null >/dev/null & pid=$!\n"
        "for i in $(seq 300); do w=$(xdotool search --name '^Pellavon - qrx$' 2>/dev/null | head -1)\n"
        "  [ -n \"$w\" ] && break; sleep 0.1; done\n"
        "[ -n \"$w\" ] || { kill $pid; echo 'no window' >&2; exit 9; }\n"
        "sleep 1; timeout 20 xdotool windowfocus --sync \"$w\" key ctrl+F9; wait $pid\n";
    const char* path = getenv("PATH");
    testsupport::RunResult r = testsupport::runProgram(
        "/bin/sh", {"-c", script},
        {{"PATH", root + "/bin:" + (path ? path : "/usr/bin:/bin")}, {"PELLAVON_VIDEO", ""},
         {"DISPLAY", display}, {"WAYLAND_DISPLAY", ""}, {"SDL_AUDIODRIVER", "dummy"}, {"PELLAVON_SDL_RENDER", "cpu"},
         {"HOME", tmp.path}, {"XDG_DATA_HOME", ""}, {"XDG_CONFIG_HOME", ""}, {"XDG_STATE_HOME", ""},
         {"LSAN_OPTIONS", testsupport::leakSuppressions(tmp, "leak:libdbus-1.so\nleak:libX11.so\n")}},
        tmp.path);
    testx::stopServer(server);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The installed sample, read from a working copy in the reader's home.
    EXPECT_TRUE(fs::exists(tmp / ".local/share/pellavon/issues")) << "no working copy of the sample";
    EXPECT_TRUE(fs::exists(tmp / ".config/pellavon/window")) << "the window kept its place";
}
