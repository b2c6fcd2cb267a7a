// The conventions of a Linux program: --help and --version on every host
// program, manual pages that man reads without a warning and that name
// every option the programs take, and the launcher's bash completion.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "support/run.h"

using testsupport::runProgram;

namespace {

const char* PROGRAMS[] = {"pellavon", "qrx", "vexum", "videzo", "glyfall", "pcdemo", "mkissue", "qrxpic"};

std::string manPage(const std::string& page) { return std::string(PELLAVON_BIN_DIR) + "/../man/" + page; }

std::set<std::string> longOptions(const std::string& text) {
    std::set<std::string> found;
    std::regex option(R"(--[a-z][a-z-]*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

}  // namespace

TEST(HostPrograms, AnswerHelpAndVersionBeforeTheirOwnSwitches) {
    for (const char* p : PROGRAMS) {
        SCOPED_TRACE(p);
        // A window is asked for and a DOS switch comes first: the answer
        // still comes at once, on standard output, and nothing opens.
        std::map<std::string, std::string> env{{"PELLAVON_VIDEO", "sdl"}, {"DISPLAY", ":97"}};
        testsupport::RunResult help = runProgram(p, {"/C", "--help"}, env);
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(std::regex_search(help.out, std::regex(std::string("^Usage: ") + p + "[ \n]"))) << help.out;
        EXPECT_EQ(help.err, "");
        testsupport::RunResult version = runProgram(p, {"--version"}, env);
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_TRUE(std::regex_match(version.out, std::regex(std::string(p) + R"( [0-9]+\.[0-9]+\.[0-9]+\n)")))
            << version.out;
        EXPECT_EQ(version.err, "");
    }
    // The DOS help screen is still there behind its own switches.
    for (const char* sw : {"/?", "/H"}) {
        testsupport::RunResult dos = runProgram("vexum", {sw}, {});
        EXPECT_NE(dos.out.find("Syntax:  VEXUM [filemasks]"), std::string::npos) << sw << dos.out;
    }
}

TEST(ManualPages, ReadWithoutWarningsAndNameEveryOption) {
    struct { const char* page; const char* program; } pages[] = {
        {"pellavon.6", "pellavon"}, {"vexum.1", "vexum"}, {"mkissue.1", "mkissue"}, {"qrxpic.1", "qrxpic"},
    };
    for (const auto& m : pages) {
        SCOPED_TRACE(m.page);
        // A locale every Debian has: the reader's may not be generated, and
        // man then warns about it on standard error.
        testsupport::RunResult r =
            runProgram("/usr/bin/man", {"--warnings", "-E", "UTF-8", "-l", manPage(m.page)},
                       {{"MANWIDTH", "80"}, {"MAN_KEEP_FORMATTING", ""}, {"MANPAGER", "cat"}, {"PAGER", "cat"},
                        {"LC_ALL", "C.UTF-8"}});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_NE(r.out.find("NAME"), std::string::npos);
        EXPECT_EQ(r.out.find('@'), std::string::npos) << "a placeholder left in";
        // man marks hyphens and bold its own way; the page's source names
        // the options as \-\-name.
        std::string source = testsupport::readFile(manPage(m.page));
        source = std::regex_replace(source, std::regex(R"(\\-)"), "-");
        std::set<std::string> documented = longOptions(source);
        for (const std::string& o : longOptions(runProgram(m.program, {"--help"}, {}).out))
            EXPECT_TRUE(documented.count(o)) << o << " is in --help but not in " << m.page;
    }
}

TEST(BashCompletion, CompletesOptionsValuesSwitchesAndFolders) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir / "issue7/DISK1");
    testsupport::writeFile(dir / "notes.txt", "");
    struct { std::vector<std::string> words; std::string expected; } cases[] = {
        {{"pellavon", "--vi"}, "--video="},
        {{"pellavon", "--video=t"}, "--video=terminal"},
        {{"pellavon", "--machine=eg"}, "--machine=ega --machine=ega64"},
        {{"pellavon", "--media=1"}, "--media=1.2m --media=1.44m"},
        {{"pellavon", "--vers"}, "--version"},
        {{"pellavon", "/C"}, "/C /CM"},
        {{"pellavon", "is"}, "issue7"},
        {{"pellavon", "--video=sdl", "issue7/"}, "issue7/DISK1"},
        {{"pellavon", "--print-pdf", "no"}, "notes.txt"},
    };
    for (const auto& c : cases) {
        std::string words;
        for (const std::string& w : c.words) words += " '" + w + "'";
        std::string script = "source " + testsupport::shellQuoted(testsupport::sourcePath("dist/pellavon.bash")) + "\n" +
                             "COMP_WORDS=(" + words + ")\nCOMP_CWORD=" + std::to_string(c.words.size() - 1) +
                             "\n_pellavon\necho \"${COMPREPLY[*]}\"\n";
        testsupport::RunResult r = runProgram("/bin/bash", {"-c", script}, {}, dir.path);
        EXPECT_EQ(r.out, c.expected + "\n") << words;
    }
}
