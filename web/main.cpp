// pellavon in a web page: the outside batch file of the issue with its
// programs linked in. Drive A is the issue and C the reader's own folder,
// both kept by the page (front.js); the chain is the launcher's own, and
// the programs run one after another on this one thread (pc/host/in_process.h).
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "launcher/chain.h"
#include "launcher/issue_place.h"
#include "launcher/pc_host.h"
#include "pc/host/host.h"
#include "pc/front/web/web_front.h"
#include "pc/host/in_process.h"
#include "pc/pc.h"
#include "web/programs.h"

namespace {

// Where the program links of the issue's disks lead: one file for each
// program, as the programs lie beside the launcher on Linux.
constexpr const char* BIN_DIR = "/bin";

void placeProgramFiles() {
    mkdir(BIN_DIR, 0755);
    for (const pc::inprocess::Program& p : web::programs()) {
        std::string path = std::string(BIN_DIR) + "/" + p.name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0755);
        if (fd >= 0) ::close(fd);
    }
}

EM_JS(void, pv_chain_ended, (int code), { if (Module.pv && Module.pv.ended) Module.pv.ended(code); });
EM_JS(void, pv_failed, (const char* why), { if (Module.pv && Module.pv.onError) Module.pv.onError(UTF8ToString(why)); });

int fail(const std::string& why, int code) {
    std::fprintf(stderr, "pellavon: %s\n", why.c_str());
    pv_failed(why.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<pc::inprocess::Program>& programs = web::programs();
    pc::inprocess::setPrograms(programs.data(), programs.size());
    pc::inprocess::setFrontFactory(pc::createWebFront);
    placeProgramFiles();
    // The page has put the issue (one disk, or DISK1, DISK2, ...) and
    // drive C in its storage; the disks are found and their media chosen
    // as the launcher does for a folder.
    const char* issueDir = std::getenv("PELLAVON_WEB_ISSUE");
    const char* cDir = std::getenv("PELLAVON_WEB_C");
    if (!issueDir || !cDir) return fail("the page gave no issue", 2);
    std::string error;
    launcher::IssuePlace place;
    if (!launcher::findDisks(issueDir, place, error)) return fail(error, 1);
    place.media = launcher::chooseMedia(place);
    const std::string drives = launcher::drivesSetting(place, cDir);
    setenv("PELLAVON_DRIVES", drives.c_str(), 1);
    setenv("PELLAVON_CWD", "A:\\", 1);
    std::unique_ptr<pc::Host> host = pc::Host::create("Pellavon", &error);
    if (!host) return fail(error, 2);
    pc::boot("pellavon");   // the launcher's own lines go to the one screen
    launcher::PcChainHost machine(*host, BIN_DIR, drives);
    std::vector<std::string> switches(argv + 1, argv + argc);
    if (switches.size() > 3) switches.resize(3);
    launcher::ChainStats stats = launcher::runChain(machine, switches);
    int code = machine.exitCode() ? machine.exitCode() : stats.shellExit;
    if (!stats.staleBatch.empty())
        return fail("the shell could not write " + stats.staleBatch + " again, and the old one cannot be removed. "
                    "The chain ends here.", 1);
    pv_chain_ended(code);
    return code;
}
