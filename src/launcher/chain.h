// The chain the outside batch file ran: start the shell, carry out the
// GO1.BAT it leaves behind, and start again when GO1.BAT says go.
#pragma once
#include <string>
#include <vector>

#include "launcher/batch.h"
#include "launcher/other_disk.h"

namespace launcher {

struct ChainHost : BatchHost {
    // Runs the shell in the current DOS drive and directory with its switches.
    virtual RunResult runShell(const std::vector<std::string>& switches) = 0;
    virtual bool removeFile(const std::string& dosPath) = 0;
    // Which file a path names just now (host device and inode, size, time),
    // to tell a file that was written again from one left as it was; ""
    // when there is none.
    virtual std::string fileStamp(const std::string& dosPath) = 0;
    // Drive A's disk set, where GO1.BAT's programs are also looked for
    // (launcher/other_disk.h); none by default.
    virtual DiskSet* driveADisks() { return nullptr; }
};

struct ChainStats {
    int shellRuns = 0;
    int batches = 0;
    bool quit = false;       // ended by the host, not by the issue
    int shellExit = 0;       // exit code of the last run of the shell (a run-time error, a stalled script)
    // A GO1.BAT that could not be removed and that the shell did not write
    // again (a read-only file): its DOS path. Running it would start the
    // round before once more, for ever; the chain ends instead
    // (docs/quirks.md).
    std::string staleBatch;
};

// Runs the chain until a GO1.BAT without a go line has been carried out,
// or the shell leaves no GO1.BAT, or a batch file ran away (its message
// stays on the screen until a key). switches become %1, %2, %3 of GO1.BAT;
// a go line's words are the switches of the next round.
ChainStats runChain(ChainHost& host, std::vector<std::string> switches);

}  // namespace launcher
