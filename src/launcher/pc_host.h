// The chain's machine for real: DOS drives of the virtual PC, its console
// and keyboard, and programs started attached to the hosted machine.
#pragma once
#include <set>
#include <string>
#include <vector>

#include "launcher/chain.h"
#include "launcher/trust.h"
#include "pc/dos/beneath.h"

namespace pc {
class Host;
}

namespace launcher {

// How a program file on a virtual disk is started on the host.
struct ProgramFile {
    enum Kind { Executable, Link, Foreign } kind = Foreign;
    std::string hostPath;    // the file itself, or the linked program beside the launcher
    pc::dos::beneath::Fd fd; // an Executable, opened below its drive: what runs
};
// Looks at the first bytes of a program file: a host executable runs as
// it is, a program link names one of the magazine's programs in binDir,
// anything else (a DOS executable of a real issue, a script) cannot run here.
// A host executable must really lie on its drive (driveRoot): a link of
// the host file system leading out of it is no program of the disk.
// hostPath lies below driveRoot.
ProgramFile classifyProgram(const std::string& hostPath, const std::string& binDir, const std::string& driveRoot);

// The result of Host::run as the interpreter sees it. A killed program
// comes back as 128 + its signal; the run-time error codes of the programs
// never fall in the range of the common signals used here.
RunResult runResultOf(int status);

// Which of an issue's own host programs may run (launcher/trust.h).
struct TrustSetting {
    bool all = false;     // --trust: every one, unasked
    std::string issue;    // the issue's folder, as the reader knows it
    std::string file;     // where the answers are kept ("" : nowhere)
};

class PcChainHost : public ChainHost {
public:
    // A headless run asked about an issue's own program, with no key left
    // to answer: the program is not run and the launcher ends with this.
    static constexpr int REFUSED_EXIT = 126;

    PcChainHost(pc::Host& host, std::string binDir, std::string drives);

    void write(std::string_view text) override;
    uint16_t waitKey() override;
    void clearScreen() override;
    char currentDrive() override;
    bool setDrive(char letter) override;
    std::string currentDirectory(char letter) override;
    bool changeDirectory(const std::string& path) override;
    std::string fullPath(const std::string& path) override;
    bool fileExists(const std::string& dosPath) override;
    bool readAt(const std::string& dosPath, uint64_t offset, char* buf, uint32_t n, uint32_t& got) override;
    RunResult run(const std::string& dosPath, const std::vector<std::string>& args) override;
    RunResult runShell(const std::vector<std::string>& switches) override;
    bool removeFile(const std::string& dosPath) override;
    std::string fileStamp(const std::string& dosPath) override;
    bool quitRequested() override;
    bool lastRunTookInput() override;
    DiskSet* driveADisks() override { return &pcDriveA(); }

    // What the launcher exits with after the chain: 124 when a headless
    // run's key script ran dry (no batch line runs after that), else 128 +
    // the signal of the first program killed, else REFUSED_EXIT when an
    // issue's own program was not run for want of an answer, else 0.
    int exitCode() const;
    // Waits for the files the shells left to be committed behind them
    // (pc/dos.h: Flush::Behind) in the host folders they started in and on
    // the disks given; for when the chain has ended.
    void settleWrites(const std::vector<std::string>& disks);
    void trust(TrustSetting setting);

private:
    // label names the program in messages; programFd, when given, is the
    // file that runs.
    RunResult start(const std::string& label, const std::vector<std::string>& argv, int programFd = -1);
    // Whether the issue's own program at fd may run: trusted, or the
    // reader says yes now (asked on the screen, the answer kept).
    bool mayRun(const std::string& dosPath, int fd);
    // False in a headless run whose key script is used up.
    bool answersCanCome();

    pc::Host& host_;
    std::string binDir_;
    std::string drives_;
    bool scriptRanDry_ = false;
    int killedCode_ = 0;
    bool tookInput_ = true;
    int refusedCode_ = 0;
    TrustSetting trust_;
    std::set<std::string> shellFolders_;   // host folders the shells started in
};

}  // namespace launcher
