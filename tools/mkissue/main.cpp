// mkissue: builds issue disks from an issue's UTF-8 sources, after checking
// them the way the shell will read them.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "issue_layout.h"
#include "issue_model.h"
#include "issue_pictures.h"
#include "pc/host_options.h"

namespace {

const char* USAGE =
    "Usage: mkissue [options] SOURCE-DIR [OUT-DIR]\n"
    "Builds the disks of an issue from its sources, or checks them.\n"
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
    "  --help, --version  shows this text, the version\n"
    "\n"
    "SOURCE-DIR holds issue.txt (number, name, publisher, date as \"key: value\"),\n"
    "menu.qry, contents.qry, text/ (articles and other texts, UTF-8),\n"
    "pictures/ (PNG files and groups.txt, packed into ISSUEIMG.QRX) and\n"
    "files/ (copied as they are). Texts become code page 437 with CR LF line\n"
    "ends; names become upper-case 8.3 names. The shell's own STANDARD.QRX\n"
    "goes on the disks unless the issue brings its own. Each disk must fit\n"
    "the floppy it stands for.\n";

// The folder of this program, where the shell's pictures are found from.
std::string binDir() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace mkissue;
    pc::answerHostOptions(argc, argv, {"mkissue", USAGE});
    Layout layout = Layout::OneDisk;
    bool checkOnly = false;
    std::vector<ProgramArg> programs;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(USAGE, stdout);
            return 0;
        } else if (a == "--check") {
            checkOnly = true;
        } else if (a == "--layout=one") {
            layout = Layout::OneDisk;
        } else if (a == "--layout=360k") {
            layout = Layout::Floppy360;
        } else if (a == "--program" || a == "--link" || a == "--file") {
            std::string value = i + 1 < argc ? argv[++i] : "";
            size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) {
                std::fprintf(stderr, "mkissue: %s needs %s=%s, not \"%s\"\n", a.c_str(),
                             a == "--file" ? "NAME" : "NAME.EXE", a == "--link" ? "PROGRAM" : "FILE", value.c_str());
                return 2;
            }
            programs.push_back({value.substr(0, eq), value.substr(eq + 1), a == "--link", a == "--file"});
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "mkissue: unknown option %s\n%s", a.c_str(), USAGE);
            return 2;
        } else {
            positional.push_back(a);
        }
    }
    const char* missing = positional.empty()                     ? "no SOURCE-DIR given"
                          : positional.size() > 2                ? "more than SOURCE-DIR and OUT-DIR given"
                          : !checkOnly && positional.size() != 2 ? "no OUT-DIR given (or --check, to check only)"
                                                                 : nullptr;
    if (missing) {
        std::fprintf(stderr, "mkissue: %s\n%s", missing, USAGE);
        return 2;
    }

    Issue issue;
    Diagnostics diag;
    loadIssue(positional[0], programs, issue, diag);
    addStandardPictures(standardPicturePlaces(binDir()), issue, diag);
    checkIssue(issue, diag);
    std::vector<Disk> disks = planDisks(issue, layout, diag);
    bool ok = diag.errorCount() == 0;
    if (ok && !checkOnly) ok = writeDisks(disks, layout, positional[1], diag);
    std::string source = positional[0];
    while (source.size() > 1 && source.back() == '/') source.pop_back();
    std::fputs(diag.report(source).c_str(), stderr);
    if (!ok) {
        std::fprintf(stderr, "mkissue: %d error(s); %s\n", diag.errorCount(), checkOnly ? "see above" : "no disks written");
        return 1;
    }
    if (!checkOnly) {
        size_t files = 0;
        for (const Disk& d : disks) files += d.files.size();
        std::printf("mkissue: %zu disk(s), %zu files in %s\n", disks.size(), files, positional[1].c_str());
    }
    return 0;
}
