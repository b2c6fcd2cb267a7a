// mkissue: builds issue disks from an issue's UTF-8 sources, after checking
// them the way the shell will read them.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "issue_build.h"
#include "issue_template.h"
#include "issue_view.h"
#include "pc/host_options.h"
#include "web_site.h"

namespace {

// --help prints this to stdout, usage errors that show it print it to stderr after their own
// message, and pc::answerHostOptions is given it too. Nothing ties it to the option loop in main,
// so a change there needs one here.
const char* USAGE =
    "Usage: mkissue [options] SOURCE-DIR OUT-DIR\n"
    "       mkissue --check [options] SOURCE-DIR\n"
    "       mkissue init DIR\n"
    "       mkissue render [options] SOURCE-DIR ARTICLE DIR\n"
    "       mkissue preview [options] SOURCE-DIR [ARTICLE]\n"
    "Builds the disks of an issue from its sources, or checks them. init\n"
    "writes a small issue to start from, which builds as it is. render writes\n"
    "an article's screens as PNG files (the menu, its title screen as it opens\n"
    "and when its animation has run, each page) from a run without a window;\n"
    "preview opens the issue in a window, at the menu or at the article's title\n"
    "screen (then plays the keys of PELLAVON_KEYS, if set), and builds and\n"
    "opens it again when a source file changes.\n"
    "ARTICLE is an entry's file name (STARS.TXT, stars) or its title; --text\n"
    "renders or previews the text shell (80 x 25) instead.\n"
    "\n"
    "  --layout=one     one disk in OUT-DIR (the default)\n"
    "  --layout=360k    360 KB disks in OUT-DIR/DISK1, OUT-DIR/DISK2, ...\n"
    "  --program NAME.EXE=FILE\n"
    "                   copies a program onto the disks of the entries that run it\n"
    "  --link NAME.EXE=PROGRAM\n"
    "                   puts a link to a program beside the launcher there instead\n"
    "  --file NAME=FILE copies a data file onto the disks as it is; the picture\n"
    "                   libraries (.QRX) go on every disk\n"
    "  --check          checks the sources and writes nothing\n"
    "  --web SITE-DIR   writes the issue's web edition into SITE-DIR instead of\n"
    "                   disks (SOURCE-DIR may also be a built issue)\n"
    "  --web-engine DIR where the web edition's page and module lie (by default\n"
    "                   share/pellavon/web of the installed tree)\n"
    "  --help, --version  shows this text, the version\n"
    "\n"
    "SOURCE-DIR holds issue.txt (number, name, publisher, date as \"key: value\"),\n"
    "menu.qry, contents.qry, text/ (articles and other texts, UTF-8),\n"
    "pictures/ (PNG files and groups.txt, packed into ISSUEIMG.QRX) and\n"
    "files/ (copied as they are). Texts become code page 437 with CR LF line\n"
    "ends; names become upper-case 8.3 names. The shell's own STANDARD.QRX\n"
    "goes on the disks unless the issue brings its own, and the magazine's\n"
    "programs (VEXUM, GLYFALL, VIDEZO) as links when the entries run them\n"
    "and no option gives them. Each disk must fit the floppy it stands for.\n";

// The folder of this program, where the shell's pictures are found from.
std::string binDir() {
    // The link leads to the running executable itself, whatever the current folder or the way it
    // was started. When it cannot be read, the current folder stands in.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

int init(int argc, char** argv) {
    // The count includes the program's name and the word init. Exit codes here and below are 2 for
    // a wrong command line, 1 for work that failed and 0 for success.
    if (argc != 3) {
        std::fprintf(stderr, "mkissue: init takes one folder to write the issue into\n%s", USAGE);
        return 2;
    }
    std::string error;
    if (!mkissue::writeTemplate(argv[2], error)) {
        std::fprintf(stderr, "mkissue: %s\n", error.c_str());
        return 1;
    }
    std::printf("mkissue: a new issue in %s; build it and open it with\n"
                "  mkissue %s out/my-issue\n  pellavon out/my-issue\n"
                "and see %s/README.md for what to change.\n",
                argv[2], argv[2], argv[2]);
    return 0;
}

// --web: a built issue is wrapped as it is; sources are built into disks
// beside the site first.
int writeWeb(const std::vector<std::string>& positional, const std::string& site, std::string engine,
             mkissue::Layout layout, const std::vector<mkissue::ProgramArg>& programs) {
    using namespace mkissue;
    // Runs in three steps: find the engine, get a folder with a built issue, wrap that folder into
    // the site. The layout and the programs matter only when sources have to be built on the way.
    if (positional.size() != 1) {
        std::fprintf(stderr, "mkissue: --web takes one SOURCE-DIR (or a built issue)\n%s", USAGE);
        return 2;
    }
    // A folder given with --web-engine is used as it is. The second test catches the case where
    // the default search found nothing either, before any disks are built.
    if (engine.empty()) engine = defaultWebEngine(binDir());
    if (engine.empty()) {
        std::fprintf(stderr, "mkissue: %s\n", noWebEngineHelp(binDir()).c_str());
        return 1;
    }
    std::string issueDir = positional[0], error;
    if (!isBuiltIssue(issueDir)) {
        // From here on issueDir differs from the folder on the command line, which is how the
        // clean-up below knows that the disks were made here.
        issueDir = site + ".disks";
        BuildResult built = buildIssue({positional[0], issueDir, layout, programs, false, binDir()});
        // Printed before the result is tested, so whatever the build reports is shown on success
        // too.
        std::fputs(built.report.c_str(), stderr);
        if (!built.ok) {
            std::fprintf(stderr, "mkissue: %d error(s); no site written\n", built.errors);
            return 1;
        }
    }
    // The result is kept instead of returned at once, so that the intermediate disks are removed
    // whether or not the site was written.
    bool written = writeWebSite(issueDir, engine, site, error);
    // Removes only a folder built above. Without this test a built issue given by the user would
    // be deleted. The error_code form means that a failed removal neither throws nor changes the
    // exit code.
    if (issueDir != positional[0]) {
        std::error_code ec;
        std::filesystem::remove_all(issueDir, ec);
    }
    if (!written) {
        std::fprintf(stderr, "mkissue: %s\n", error.c_str());
        return 1;
    }
    std::printf("mkissue: the web edition is in %s; serve that folder from any web server\n", site.c_str());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace mkissue;
    pc::answerHostOptions(argc, argv, {"mkissue", USAGE});
    // init is handled before the option loop, so its folder name is not looked at as an option.
    if (argc > 1 && std::string(argv[1]) == "init") return init(argc, argv);
    // A command is recognised as the first argument only. Left empty, command means building,
    // checking or the web edition.
    std::string command = argc > 1 && (std::string(argv[1]) == "render" || std::string(argv[1]) == "preview")
                              ? argv[1] : "";
    Layout layout = Layout::OneDisk;
    bool checkOnly = false;
    bool textShell = false;
    std::vector<ProgramArg> programs;
    std::vector<std::string> positional;
    std::string webSite, webEngine;
    // Starts after the command word, which would otherwise be taken for SOURCE-DIR. Options and
    // folders may come in any order.
    for (int i = command.empty() ? 1 : 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (a == "--check") {
            checkOnly = true;
        } else if (a == "--text" && !command.empty()) {
            // Accepted with render and preview only; without a command --text falls through to the
            // unknown options.
            textShell = true;
        } else if (a == "--layout=one") {
            layout = Layout::OneDisk;
        } else if (a == "--layout=360k") {
            layout = Layout::Floppy360;
        } else if (a == "--program" || a == "--link" || a == "--file") {
            // A missing value becomes an empty string, which fails the test below and gets the
            // same message as a malformed one.
            std::string value = i + 1 < argc ? argv[++i] : "";
            size_t eq = value.find('=');
            // Both sides of the first equals sign must be non-empty: "=FILE" and "NAME=" are
            // refused. Further ones belong to the file, so "VEXUM.EXE=a=b" names the file "a=b".
            if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) {
                std::fprintf(stderr, "mkissue: %s needs %s=%s, not \"%s\"\n", a.c_str(),
                             a == "--file" ? "NAME" : "NAME.EXE", a == "--link" ? "PROGRAM" : "FILE", value.c_str());
                return 2;
            }
            // The two flags are link and data. --program leaves both false, which means a program
            // to be copied.
            programs.push_back({value.substr(0, eq), value.substr(eq + 1), a == "--link", a == "--file"});
        } else if ((a == "--web" || a == "--web-engine") && i + 1 < argc) {
            (a == "--web" ? webSite : webEngine) = argv[++i];
        } else if (a.rfind("--", 0) == 0) {
            // Also reached by --web or --web-engine as the last argument, since their branch asks
            // for a value after them.
            std::fprintf(stderr, "mkissue: unknown option %s\n%s", a.c_str(), USAGE);
            return 2;
        } else {
            positional.push_back(a);
        }
    }
    // Shared by all the modes below. The output folder stays empty until the plain build fills it
    // in, and the source is empty when none was given, so each mode checks its own count of
    // folders before using the request.
    BuildRequest request{positional.empty() ? "" : positional[0], "", layout, programs, checkOnly, binDir()};
    if (command == "render") {
        if (positional.size() != 3) {
            std::fprintf(stderr, "mkissue: render takes SOURCE-DIR ARTICLE DIR\n%s", USAGE);
            return 2;
        }
        return renderArticle(request, positional[1], positional[2], textShell);
    }
    if (command == "preview") {
        if (positional.empty() || positional.size() > 2) {
            std::fprintf(stderr, "mkissue: preview takes SOURCE-DIR and perhaps ARTICLE\n%s", USAGE);
            return 2;
        }
        return previewIssue(request, positional.size() > 1 ? positional[1] : "", textShell);
    }
    // The commands have returned by now, so a site folder given along with render or preview has
    // no effect.
    if (!webSite.empty()) return writeWeb(positional, webSite, webEngine, layout, programs);
    // The first test that holds picks the message. With --check one folder is enough and a second
    // is tolerated; without it exactly two are needed.
    const char* missing = positional.empty()                     ? "no SOURCE-DIR given"
                          : positional.size() > 2                ? "more than SOURCE-DIR and OUT-DIR given"
                          : !checkOnly && positional.size() != 2 ? "no OUT-DIR given (or --check, to check only)"
                                                                 : nullptr;
    if (missing) {
        std::fprintf(stderr, "mkissue: %s\n%s", missing, USAGE);
        return 2;
    }

    // Empty only when checking, where OUT-DIR may be left out.
    request.out = positional.size() > 1 ? positional[1] : "";
    BuildResult built = buildIssue(request);
    // The report goes to stderr ahead of the verdict, leaving stdout to the summary line.
    std::fputs(built.report.c_str(), stderr);
    if (!built.ok) {
        std::fprintf(stderr, "mkissue: %d error(s); %s\n", built.errors, checkOnly ? "see above" : "no disks written");
        return 1;
    }
    // A check without errors prints nothing on stdout; its exit code 0 is the answer.
    if (!checkOnly) std::printf("mkissue: %zu disk(s), %zu files in %s\n", built.disks, built.files, request.out.c_str());
    return 0;
}
