// pellavon: the outside batch file of the issue. Hosts the virtual PC,
// maps drive A to the issue and C to the reader's own folder, and runs the
// chain of the shell and the programs it asks for.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "launcher/chain.h"
#include "launcher/issue_place.h"
#include "launcher/options.h"
#include "launcher/pc_host.h"
#include "launcher/shown.h"
#include "pc/host/host.h"
#include "pc/host_options.h"
#include "pc/print_pdf.h"
#include "pc/user_folders.h"
#include "pc/dos.h"
#include "pc/pc.h"
#include "pc/settings.h"

namespace {

bool isDirectory(const std::string& p) {
    struct stat st;
    return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string binDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    buf[n] = 0;
    return std::filesystem::path(buf).parent_path().string();
}

// The sample: in a build tree the build's, else the one installed with
// the programs (the tree is found from the launcher's own place).
std::string sampleIssue(const std::string& bin) {
    const std::string built = bin + "/../issue/disk";
    return isDirectory(built) ? built : bin + "/" PELLAVON_SAMPLE_FROM_PROGRAMS;
}

// A line on standard error. Messages name host paths, and an issue's
// names may hold anything: every control character goes out escaped.
void note(const std::string& what) { std::fprintf(stderr, "pellavon: %s\n", launcher::shown(what).c_str()); }

int fail(const std::string& why, int code = 1) {
    note(why);
    return code;
}

// pellavon --print-pdf STREAM OUT.pdf: an old printer stream as pages.
int printPdf(int argc, char** argv) {
    if (argc != 4) return fail("--print-pdf takes a printer stream and the PDF to write", 2);
    std::ifstream in(argv[2], std::ios::binary);
    if (!in) return fail(std::string("cannot read ") + argv[2] + ": " + std::strerror(errno));
    std::string stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    if (out) out << pc::pdf::render(stream, pc::pdf::localePaper());
    if (!out.flush()) return fail(std::string("cannot write ") + argv[3] + ": " + std::strerror(errno));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace launcher;
    if (argc >= 2 && std::string(argv[1]) == "--print-pdf") return printPdf(argc, argv);
    if (argc >= 2 && std::string(argv[1]) == "--print-pdf") return printPdf(argc, argv);
    Options o = parseOptions(std::vector<std::string>(argv + 1, argv + argc), isDirectory);
    if (!o.error.empty()) {
        note(o.error);
        std::fputs("Try 'pellavon --help'.\n", stderr);
        return 2;
    }
    if (o.help) {
        const char* printer = pc::settings::printer();
        std::fputs(usage(userDataDir(), printer ? printer : "", pc::pellavonFolder(pc::UserFolder::Documents)).c_str(),
                   stdout);
        return 0;
    }
    if (o.version) {
        pc::printVersion("pellavon");
        return 0;
    }
    // The launcher gives the drives itself; every other setting of the
    // machine is checked now, by the readers a program on its own uses,
    // before anything is copied or started.
    for (const std::string& s : o.settings) {
        size_t eq = s.find('=');
        setenv(s.substr(0, eq).c_str(), s.substr(eq + 1).c_str(), 1);
    }
    unsetenv("PELLAVON_DRIVES");
    unsetenv("PELLAVON_CWD");
    std::string error;
    pc::settings::Settings settings;
    if (!pc::settings::read(settings, error)) return fail(error, 2);

    if (o.switches.size() > 3) return fail("the shell takes at most three switches", 2);

    const std::string bin = binDir();
    if (access((bin + "/qrx").c_str(), X_OK) != 0) return fail("the shell qrx is not beside the launcher in " + bin);
    std::string issueDir = o.issueDir.empty() ? sampleIssue(bin) : o.issueDir;

    IssuePlace place;
    if (!findDisks(issueDir, place, error)) return fail(error);
    auto tell = [&place] {
        for (const std::string& n : place.notes) note(n);
        place.notes.clear();
    };
    tell();
    // Two launchers on one issue would each run the GO1.BAT the other's
    // shell wrote: the second is refused while the first holds the lock.
    int issueLock = ::open(place.disks[0].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (issueLock >= 0 && flock(issueLock, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return fail(issueDir + " is open in another pellavon already");
    place.media = o.media.empty() ? chooseMedia(place) : o.media;

    const std::string data = userDataDir();
    if (data.empty()) return fail("no home folder (neither HOME nor the password database gives one): no place for drive C");
    const std::string issueFolder = place.disks.size() == 1
                                        ? place.disks[0]
                                        : std::filesystem::path(place.disks[0]).parent_path().string();
    if (!writable(place) || !nameable(place)) {
        const std::string& original = issueFolder;
        // Over the issue where it can be named as a drive's layer, copied whole else.
        const CopyKind kind = nameable(place) ? CopyKind::Layered : CopyKind::Whole;
        if (!makeWorkingCopy(place, data + "/issues", error, kind)) return fail(error);
        tell();
        // The installed sample is never writable: that is no news.
        if (!o.issueDir.empty())
            note(original + " cannot be written; reading a working copy in " +
                 (place.disks.size() == 1 ? place.disks[0]
                                          : std::filesystem::path(place.disks[0]).parent_path().string()));
        if (!nameable(place)) return fail("the working copy's folder holds ; | or , and cannot be a drive");
    }
    const std::string cDir = data + "/c";
    std::error_code ec;
    std::filesystem::create_directories(cDir, ec);
    if (!isDirectory(cDir)) return fail("cannot create drive C in " + cDir);
    if (cDir.find_first_of(";|,") != std::string::npos) return fail(cDir + " holds ; | or , and cannot be a drive");

    const std::string drives = drivesSetting(place, cDir);
    setenv("PELLAVON_DRIVES", drives.c_str(), 1);
    setenv("PELLAVON_CWD", "A:\\", 1);

    std::unique_ptr<pc::Host> host = pc::Host::create("Pellavon", &error);
    if (!host) return fail(error, 2);
    pc::boot("pellavon");   // the launcher's own lines go to the one screen
    // A terminal that shows no pictures shows text cells only: an EGA or
    // VGA there gets the text shell, and the reader is told once.
    bool textOnly = host->front().textOnly() && graphicsMachine(host->machine().kind);
    std::vector<std::string> switches = shellSwitches(o.switches, textOnly);
    if (switches.size() > 3) return fail("the shell keeps three switches, and the launcher adds /C: give at most two", 2);
    if (switches.size() != o.switches.size())
        note("a terminal cannot show the graphics shell; the issue runs as the text shell");
    PcChainHost machine(*host, bin, drives);
    machine.trust({o.trust, issueFolder, trustFile()});
    ChainStats stats = runChain(machine, switches);
    machine.settleWrites(place.disks);
    if (!stats.staleBatch.empty())
        return fail("the shell could not write " + stats.staleBatch + " (" + pc::dos::hostPath(stats.staleBatch.c_str()) +
                    ") again, and the old one cannot be removed: is it read-only? The chain ends here.");
    // The shell's own code says nothing, but a run-time error shows in it.
    if (int code = machine.exitCode()) return code;
    return stats.shellExit;
}
