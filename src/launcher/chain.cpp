#include "launcher/chain.h"

namespace launcher {

namespace {

std::string batchPath(ChainHost& host) {
    std::string dir = host.currentDirectory(host.currentDrive());
    if (dir.empty()) return "";
    return dir + (dir.back() == '\\' ? "" : "\\") + "GO1.BAT";
}

}  // namespace

ChainStats runChain(ChainHost& host, std::vector<std::string> switches) {
    ChainStats stats;
    OtherDiskLookup disks(host, host.driveADisks());
    BatchInterpreter batch(disks);
    for (;;) {
        if (host.quitRequested()) {
            stats.quit = true;
            return stats;
        }
        // An old GO1.BAT must not run again when the shell writes none.
        std::string go1 = batchPath(host);
        std::string kept;
        if (!go1.empty() && host.fileExists(go1) && !host.removeFile(go1)) kept = host.fileStamp(go1);

        RunResult r = host.runShell(switches);
        ++stats.shellRuns;
        stats.shellExit = r.kind == RunResult::Exited ? r.code : 0;
        if (r.kind == RunResult::Killed) {
            host.write("\r\n" + crashMessage("QRX", r.code) + "\r\n");
        } else if (r.kind == RunResult::NotExecutable) {
            host.write(BatchInterpreter::EXEC_FAILURE);
            host.write("\r\n");
            return stats;
        }
        if (host.quitRequested()) {
            stats.quit = true;
            return stats;
        }
        // The shell writes GO1.BAT in its current directory, which is the
        // one it was started in (a disk swap changes the disk, not the path).
        go1 = batchPath(host);
        if (go1.empty() || !host.fileExists(go1)) return stats;
        if (!kept.empty() && host.fileStamp(go1) == kept) {
            stats.staleBatch = go1;
            return stats;
        }
        ++stats.batches;
        BatchOutcome out = batch.runBatch(go1, switches);
        disks.putBack();   // the shell starts again from the disk it wrote GO1.BAT on
        if (out.quit) {
            stats.quit = true;
            return stats;
        }
        if (out.stopped) {
            // The chain ends here; the reader gets to see why first.
            host.write(BatchInterpreter::PAUSE_PROMPT);
            host.waitKey();
            host.write("\r\n");
            return stats;
        }
        if (!out.go) return stats;
        switches = out.goArgs;
    }
}

}  // namespace launcher
