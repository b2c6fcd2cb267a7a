// qrx run headless on a small issue: printing from the pager, installing a
// two-disk issue from the main menu with a disk swap and the restart.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "support/run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::runProgram;
using testsupport::writeFile;

using testsupport::dosLines;

std::string statusFile(int disk, int menuPos) {
    return "Status file for ZENTROVA PUBLISHING\r\nZentrova\r\n7\r\nSpring\r\n" + std::to_string(disk) +
           "\r\n" + std::to_string(menuPos) + "\r\n0\r\n0\r\nJune 1994\r\n";
}

// Disk 1 holds the menu and the first article, disk 2 the program's.
void writeIssueDisk1(const std::string& dir) {
    fs::create_directories(dir);
    writeFile(dir + "/STATUS.QRY", statusFile(1, 1));
    writeFile(dir + "/MENU.QRY", dosLines({"QRX menu", "", "1R:Article one,ART1.TXT", "2EC:Glyfall,GLY.TXT,GLYFALL",
                                       "GLYFALL.EXE"}));
    writeFile(dir + "/CONTENTS.QRY", dosLines({"QRX contents", "Article one", "The first article.", "", "Glyfall",
                                           "A typing game.", ""}));
    writeFile(dir + "/ART1.TXT", dosLines({"My article", "^Ccentred", "^Bplain^B"}));
}

class Scenario : public ::testing::Test {
protected:
    testsupport::TempDir tmp;
    std::string a1 = tmp / "a1", a2 = tmp / "a2", c = tmp / "c", dumps = tmp / "dumps";
    std::string printer = tmp / "lpt1.prn";

    void SetUp() override {
        writeIssueDisk1(a1);
        fs::create_directories(a2);
        writeFile(a2 + "/STATUS.QRY", statusFile(2, 1));
        writeFile(a2 + "/GLY.TXT", dosLines({"Glyfall", "Type fast."}));
        writeFile(a2 + "/GLYFALL.EXE", std::string(5000, 'g'));
        fs::create_directories(c);
    }
    testsupport::RunResult qrx(const std::string& keys, const std::string& drives) {
        return runProgram("qrx", {}, {{"PELLAVON_DRIVES", drives}, {"PELLAVON_CWD", "A:\\"},
                                      {"PELLAVON_KEYS", keys}, {"PELLAVON_PRINTER", printer},
                                      {"PELLAVON_DUMP", dumps}, {"PELLAVON_MOUSE", "off"},
                                      {"PELLAVON_MACHINE", "cga"}});   // the dumps are read as text
    }
};

TEST_F(Scenario, PrintsTheArticleFromThePager) {
    auto r = qrx("Enter wait:2 P Enter C wait:200 Esc wait:2 Esc Y", "A=" + a1 + ",media=1.44m;C=" + c);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::string expected;
    const std::string blank = std::string(11, ' ') + "\r\n";
    expected += blank + blank;
    expected += std::string(28, ' ') + "MY ARTICLE - QRX 7 June 1994\r\n";   // (65 - 28) div 2 after the margin
    expected += blank;
    expected += std::string(39, ' ') + "centred\r\n";
    expected += std::string(11, ' ') + "plain\r\n";
    for (int line = 7; line <= 56; ++line) expected += blank;
    expected += std::string(36, ' ') + "-- Page 1 --\r\n";
    expected += std::string(11, ' ') + "\x0c\r\n";
    EXPECT_EQ(readFile(printer), expected);
}

TEST_F(Scenario, PrinterThatCannotBeWrittenIsNotReady) {
    writeFile(tmp / "plain-file", "");
    printer = tmp / "plain-file/lpt1.prn";   // under a file: never writable
    auto r = qrx("Enter wait:2 P Enter C dump:notready Esc wait:2 Esc wait:2 Esc Y",
                 "A=" + a1 + ",media=1.44m;C=" + c);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(readFile(dumps + "/notready.txt").find("Printer not ready!!"), std::string::npos);
    EXPECT_FALSE(fs::exists(printer));
}

TEST_F(Scenario, InstallsTwoDisksWithASwapAndRestartsFromTheCopy) {
    // The pointer starts on entry 2 (so disk 1 says 2): Home, I, the default
    // C:\QRX\7, Y to create it; disk 2 and disk 1 again are asked for; Y to
    // restart from the installed copy.
    writeFile(a1 + "/STATUS.QRY", statusFile(1, 2));
    auto r = qrx("Home wait:2 I wait:2 Enter Y wait:2 swap Enter wait:2 swap Enter wait:2 Y",
                 "A=" + a1 + "|" + a2 + ",media=360k;C=" + c);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string dest = c + "/QRX/7";
    for (const char* f : {"MENU.QRY", "CONTENTS.QRY", "ART1.TXT", "GLY.TXT", "GLYFALL.EXE"})
        EXPECT_TRUE(fs::exists(dest + "/" + f)) << f;
    // Disk 1's status file, rewritten there with the menu position 1.
    EXPECT_EQ(readFile(dest + "/STATUS.QRY"), statusFile(1, 1));
    EXPECT_EQ(readFile(a1 + "/GO1.BAT"), "C:\r\ncd C:\\QRX\\7\\\r\ngo %1 %2 %3\r\n");
}

}  // namespace

// Links in the issue named like the files the shell writes, leading to a
// file of the reader's outside it: the shell writes its own files in the
// issue and the reader's file stays as it was.
TEST_F(Scenario, LinksNamedLikeTheShellsFilesLeaveTheFilesTheyLeadToAlone) {
    writeFile(tmp / "precious.txt", "precious\n");
    for (const char* n : {"--------.100", "GO1.BAT", "STATUS.$$$", "GO1.$$$"})
        fs::create_symlink("../precious.txt", a1 + "/" + n);
    testsupport::RunResult r = qrx("Space Esc y", "A=" + a1 + ";C=" + c);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readFile(tmp / "precious.txt"), "precious\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(a1 + "/--------.100")));
    EXPECT_EQ(fs::file_size(a1 + "/--------.100"), 0u);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(a1 + "/GO1.BAT")));
    EXPECT_EQ(readFile(a1 + "/GO1.BAT"), "VIDEZO\r\n");
    EXPECT_EQ(readFile(a1 + "/STATUS.QRY"), statusFile(1, 0));
}

// Each job also becomes a PDF in the documents folder, named after the
// article, and with --printer=system it goes on to lp; the stream is
// what it always was.
TEST_F(Scenario, APrintJobAlsoBecomesAPdfAndGoesToTheSpooler) {
    fs::create_directories(tmp / "bin");
    testsupport::writeFile(tmp / "bin/lp", "#!/bin/sh\necho \"$@\" > \"" + tmp / "lp.args" + "\"\n");
    fs::permissions(tmp / "bin/lp", fs::perms::owner_all);
    const char* path = getenv("PATH");
    auto r = runProgram("qrx", {}, {{"PELLAVON_DRIVES", "A=" + a1 + ",media=1.44m;C=" + c}, {"PELLAVON_CWD", "A:\\"},
                                    {"PELLAVON_KEYS", "Enter wait:2 P Enter C wait:200 Esc wait:2 Esc Y"},
                                    {"PELLAVON_PRINTER", printer}, {"PELLAVON_MOUSE", "off"},
                                    {"PELLAVON_PRINTOUT", "system"}, {"XDG_DOCUMENTS_DIR", tmp / "docs"},
                                    {"PATH", tmp / "bin:" + std::string(path ? path : "/usr/bin:/bin")}});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> pdfs;
    for (const auto& e : fs::directory_iterator(tmp / "docs/Pellavon")) pdfs.push_back(e.path().filename());
    ASSERT_EQ(pdfs.size(), 1u);
    EXPECT_TRUE(std::regex_match(pdfs[0], std::regex(R"(MY ARTICLE \d{4}-\d\d-\d\d \d\d\.\d\d\.pdf)"))) << pdfs[0];
    const std::string pdf = tmp / "docs/Pellavon/" + pdfs[0];
    std::string text = runProgram("/usr/bin/pdftotext", {"-layout", pdf, "-"}, {}).out;
    EXPECT_NE(text.find("MY ARTICLE - QRX 7 June 1994"), std::string::npos) << text;
    EXPECT_NE(text.find("-- Page 1 --"), std::string::npos) << text;
    EXPECT_EQ(readFile(tmp / "lp.args"), "-- " + pdf + "\n");
    EXPECT_EQ(readFile(printer).substr(0, 26), std::string(11, ' ') + "\r\n" + std::string(11, ' ') + "\r\n");
}
