#include "launcher/pc_host.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "formats/program_link.h"
#include "launcher/sha256.h"
#include "launcher/shown.h"
#include "pc/dos/beneath.h"
#include "pc/script.h"
#include "pc/bios.h"
#include "pc/console.h"
#include "pc/dos.h"
#include "pc/host/host.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "pc/settings.h"

namespace launcher {

using pc::dos::beneath::Fd;

ProgramFile classifyProgram(const std::string& hostPath, const std::string& binDir, const std::string& driveRoot) {
    ProgramFile pf;
    // Opened below the drive's folder, links followed only while they stay
    // there: the file that is read here is the one that runs.
    std::string root = driveRoot;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    const std::string prefix = root == "/" ? "/" : root + "/";
    if (hostPath.compare(0, prefix.size(), prefix) != 0 || hostPath.size() == prefix.size()) return pf;
    Fd rootFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.ok()) return pf;
    Fd fd(pc::dos::beneath::openBeneath(rootFd.get(), hostPath.substr(prefix.size()), O_RDONLY | O_NONBLOCK));
    struct stat st;
    if (!fd.ok() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return pf;
    char head[64] = {};
    ssize_t n = ::pread(fd.get(), head, sizeof head - 1, 0);
    if (n <= 0) return pf;
    std::string_view h(head, size_t(n));
    if (h.substr(0, 4) == "\x7F" "ELF") {
        // Compiled programs only: a script would hand its text to a host
        // interpreter that lies on no virtual drive.
        if (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) {
            pf.kind = ProgramFile::Executable;
            pf.hostPath = hostPath;
            pf.fd = std::move(fd);
        }
        return pf;
    }
    if (std::string name; formats::readProgramLink(h, name)) {
        std::string target = binDir + "/" + name;
        if (access(target.c_str(), X_OK) == 0) {
            pf.kind = ProgramFile::Link;
            pf.hostPath = target;
        }
    }
    return pf;
}

RunResult runResultOf(int status) {
    if (status < 0 || status == 127) return {RunResult::NotExecutable, 0};
    if (status >= 129 && status <= 143) return {RunResult::Killed, status - 128};
    return {RunResult::Exited, status};
}

PcChainHost::PcChainHost(pc::Host& host, std::string binDir, std::string drives)
    : host_(host), binDir_(std::move(binDir)), drives_(std::move(drives)) {}

void PcChainHost::write(std::string_view text) { pc::console::write(text); }

uint16_t PcChainHost::waitKey() { return pc::bios::keyRead(); }

void PcChainHost::clearScreen() {
    uint8_t rows = uint8_t(pc::bios::bdaByte(0x84) ? pc::bios::bdaByte(0x84) : 24);
    uint8_t cols = pc::bios::videoColumns() ? pc::bios::videoColumns() : 80;
    pc::bios::scrollUp(0, 0x07, 0, 0, rows, uint8_t(cols - 1));
    pc::bios::setCursorPos(pc::bios::activePage(), 0, 0);
}

char PcChainHost::currentDrive() { return char('A' + pc::dos::currentDrive()); }

bool PcChainHost::setDrive(char letter) { return pc::dos::setCurrentDrive(uint8_t(letter - 'A')) == 0; }

std::string PcChainHost::currentDirectory(char letter) {
    std::string dir;
    if (pc::dos::currentDir(uint8_t(letter - 'A' + 1), dir) != 0) return "";
    return std::string(1, letter) + ":\\" + dir;
}

bool PcChainHost::changeDirectory(const std::string& path) { return pc::dos::changeDir(path.c_str()) == 0; }

std::string PcChainHost::fullPath(const std::string& path) {
    std::string full;
    if (pc::dos::fullPath(path.c_str(), full) != 0) return "";
    return full;
}

bool PcChainHost::fileExists(const std::string& dosPath) {
    uint8_t attr = 0;
    return pc::dos::fileAttributes(dosPath.c_str(), attr) == 0 && !(attr & (pc::dos::ATTR_DIRECTORY | pc::dos::ATTR_VOLUME));
}

bool PcChainHost::readAt(const std::string& dosPath, uint64_t offset, char* buf, uint32_t n, uint32_t& got) {
    got = 0;
    pc::dos::Handle h;
    if (pc::dos::open(dosPath.c_str(), pc::dos::OPEN_READ, h) != 0) return false;
    uint64_t at = 0;
    uint16_t err = pc::dos::seek(h, int64_t(offset), pc::dos::SEEK_FROM_START, at);
    if (!err) err = pc::dos::read(h, buf, n, got);
    pc::dos::close(h);
    return err == 0;
}

bool PcChainHost::quitRequested() {
    // The front-end's events and the screen are served between the lines:
    // Ctrl+F9 and closing the window end the launcher here, and a batch
    // file that only echoes shows as it goes.
    pc::pump();
    return scriptRanDry_ || host_.endRequested();
}

bool PcChainHost::lastRunTookInput() { return tookInput_; }

std::string PcChainHost::fileStamp(const std::string& dosPath) {
    pc::dos::FindData f;
    uint8_t all = pc::dos::ATTR_READONLY | pc::dos::ATTR_HIDDEN | pc::dos::ATTR_SYSTEM;
    if (pc::dos::findFirst(dosPath.c_str(), all, f) != 0) return "";
    pc::dos::findClose(f);
    return std::to_string(f.hostDev) + ":" + std::to_string(f.hostIno) + " " + std::to_string(f.size) + " " +
           std::to_string(f.date) + "." + std::to_string(f.time);
}

bool PcChainHost::removeFile(const std::string& dosPath) { return pc::dos::removeFile(dosPath.c_str()) == 0; }

RunResult PcChainHost::start(const std::string& label, const std::vector<std::string>& argv, int programFd) {
    char drive = currentDrive();
    std::string dosDir = currentDirectory(drive);
    std::string hostDir = pc::dos::hostPath(dosDir.c_str());
    std::vector<std::string> env = {"PELLAVON_DRIVES=" + drives_, "PELLAVON_CWD=" + dosDir};
    std::vector<std::string> dirs;
    for (char d = 'A'; d <= 'Z'; ++d) dirs.push_back(currentDirectory(d));
    const pc::Machine& m = host_.machine();
    const uint32_t scriptAt = m.scriptPos;
    int status = host_.run(argv, env, hostDir, programFd);
    tookInput_ = !host_.front().virtualTime() || m.scriptPos != scriptAt;
    // What the launcher knows of the disks is read afresh: the program has
    // written files (a disk that keeps coarse times would not show them to
    // a cached listing) and may have swapped a disk, which puts its drive
    // back at the root, as DOS does.
    pc::dos::configure(drives_.c_str(), dosDir.c_str(), pc::settings::printer());
    for (size_t i = 0; i < dirs.size(); ++i)
        if (!dirs[i].empty() && char('A' + i) != drive) pc::dos::changeDir(dirs[i].c_str());
    pc::dos::setCurrentDrive(uint8_t(drive - 'A'));
    // A headless program that waited for keys after the script had none
    // left ends with 124; so does every program after it, and a batch loop
    // that starts one at every pass would never end: the chain stops here.
    if (status == 124 && m.idleTicksAfterScript > 0) scriptRanDry_ = true;
    // The host knows whether a signal ended the program; a program that
    // exits with 128 + n of its own accord has exited all the same.
    if (int sig = host_.lastSignal(); sig > 0) {
        // The screen shows it to the reader; standard error and the exit
        // code tell whoever started the launcher.
        const char* why = strsignal(sig);
        std::fprintf(stderr, "pellavon: %s was killed by signal %d (%s)\n", shown(label).c_str(), sig,
                     why ? why : "unknown");
        if (!killedCode_) killedCode_ = 128 + sig;
        return {RunResult::Killed, sig};
    }
    if (status > 128) return {RunResult::Exited, status};
    return runResultOf(status);
}

int PcChainHost::exitCode() const {
    if (scriptRanDry_) return 124;
    return killedCode_ ? killedCode_ : refusedCode_;
}

RunResult PcChainHost::run(const std::string& dosPath, const std::vector<std::string>& args) {
    // Checked below the root of the layer it lies in: the disk's, or that
    // of the issue under a layered working copy.
    std::string root;
    const std::string path = pc::dos::hostPath(dosPath.c_str(), &root);
    ProgramFile pf = classifyProgram(path, binDir_, root);
    if (pf.kind == ProgramFile::Foreign) return {RunResult::NotExecutable, 0};
    if (pf.kind == ProgramFile::Executable) {
        const uint32_t scriptAt = host_.machine().scriptPos;
        bool yes = mayRun(dosPath, pf.fd.get());
        tookInput_ = !host_.front().virtualTime() || host_.machine().scriptPos != scriptAt;
        if (!yes) return {RunResult::Refused, 0};
    }
    std::vector<std::string> argv{pf.hostPath};
    argv.insert(argv.end(), args.begin(), args.end());
    return start(dosPath, argv, pf.fd.get());
}

void PcChainHost::trust(TrustSetting setting) { trust_ = std::move(setting); }

bool PcChainHost::answersCanCome() {
    if (!host_.front().virtualTime()) return true;
    const pc::Machine& m = host_.machine();
    uint32_t pos = m.scriptPos;
    return pc::script::next(std::string_view(m.script, m.scriptLength), pos).kind != pc::script::Token::End;
}

bool PcChainHost::mayRun(const std::string& dosPath, int fd) {
    if (trust_.all) return true;
    TrustKey key{sha256OfFile(fd), trust_.issue, dosPath};
    const std::string name = dosPath.substr(dosPath.find_last_of("\\:") + 1);
    if (key.programHash.empty()) {
        write("\r\n" + name + " is not run: it cannot be read.\r\n");
        return false;
    }
    TrustAnswer kept = trustAnswer(trust_.file, key);
    if (kept == TrustAnswer::Yes) return true;
    if (kept == TrustAnswer::No) {
        write("\r\n" + name + " is not run: you said no to this program of the issue before.\r\n");
        return false;
    }
    const std::string issue = shown(trust_.issue);
    if (!answersCanCome()) {
        std::fprintf(stderr,
                     "pellavon: %s is a program for this computer that came with the issue in %s, not one of "
                     "Pellavon's own: it would run with your rights, and nobody is there to say yes. Not run; "
                     "give --trust to run the issue's own programs.\n",
                     shown(dosPath).c_str(), issue.c_str());
        if (!refusedCode_) refusedCode_ = REFUSED_EXIT;
        return false;
    }
    write("\r\n" + name + " on this issue is a program for this computer, not one of\r\n"
          "Pellavon's own. It came with the issue in\r\n  " + issue + "\r\n"
          "and would run with your rights: it could read, change or delete your files.\r\n"
          "Run it? (Y/N) ");
    bool yes = false;
    for (;;) {
        if (!answersCanCome() || quitRequested()) {
            write("N\r\n");
            return false;
        }
        uint8_t ch = uint8_t(waitKey() & 0xFF);
        if (ch == 'y' || ch == 'Y') yes = true;
        else if (!(ch == 'n' || ch == 'N' || ch == '\r' || ch == 0x1B)) continue;   // N is the default
        break;
    }
    write(yes ? "Y\r\n" : "N\r\n");
    if (!trust_.file.empty() && !keepTrustAnswer(trust_.file, key, yes))
        std::fprintf(stderr, "pellavon: cannot keep the answer in %s\n", shown(trust_.file).c_str());
    return yes;
}

RunResult PcChainHost::runShell(const std::vector<std::string>& switches) {
    std::vector<std::string> argv{binDir_ + "/qrx"};
    argv.insert(argv.end(), switches.begin(), switches.end());
    shellFolders_.insert(pc::dos::hostPath(currentDirectory(currentDrive()).c_str()));
    return start("the shell qrx", argv);
}

void PcChainHost::settleWrites(const std::vector<std::string>& disks) {
    // A status file a shell wrote as it handed over may still be on its way
    // to the disk (the next shell of the chain reads it all the same):
    // whatever runs after the launcher finds the new one. The shells' own
    // folders, and every disk (a swap while a shell ran moves its writes).
    std::set<std::string> folders = shellFolders_;
    folders.insert(disks.begin(), disks.end());
    for (const std::string& f : folders) pc::dos::settleFolder(f);
}

}  // namespace launcher
