// A writer killed at every step of writing STATUS.QRY and GO1.BAT: the
// file is always the old content or the new, whole.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "pc/dos.h"
#include "pc/dos/dos_internal.h"
#include "shell/issue/entry_table.h"
#include "shell/core/shell_main.h"
#include "shell/disk/status.h"
#include "support/run.h"

namespace {

namespace dos = pc::dos;
using testsupport::readFile;
using testsupport::writeFile;

int killAt = 0, steps = 0;
// Whether step killAt was reached, in memory the writer shares with the
// process that commits behind it (which counts on from the writer's steps).
int* killed = nullptr;

int killOnStep(const char*) {
    if (++steps == killAt) {
        *killed = 1;
        raise(SIGKILL);
    }
    return 0;
}

// Runs write in a child, the child or the process committing behind it
// killed at their n-th step; true when one was killed (false: all ran to
// their end without reaching step n). The file is looked at once neither
// is left.
bool killedAt(int n, const char* file, const std::function<void()>& write) {
    if (!killed)
        killed = static_cast<int*>(mmap(nullptr, sizeof(int), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    *killed = 0;
    pid_t pid = fork();
    if (pid == 0) {
        alarm(20);   // a writer that waits for a key would otherwise hang the test
        killAt = n;
        steps = 0;
        dos::detail::setFaultHook(killOnStep);
        write();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) << status;
    dos::settleReplacing(file);
    return *killed != 0;
}

struct Case {
    const char* name;
    const char* file;
    std::string oldContent, newContent;
    std::function<void()> write;
};

TEST(CrashInjection, AKilledWriterLeavesTheOldFileOrTheNewWhole) {
    testsupport::TempDir tmp;
    std::string drives = "A=" + tmp.path;
    ASSERT_TRUE(dos::configure(drives.c_str(), "A:\\"));

    const std::string oldStatus =
        "Status file for ZENTROVA PUBLISHING\r\nZentrova\r\n12\r\nSpring\r\n1\r\n4\r\n2\r\n0\r\nMarch 1991\r\n";
    writeFile(tmp / "STATUS.QRY", oldStatus);
    ASSERT_TRUE(qrx::disk::readStatus());
    qrx::disk::status.menuPos = 17;
    qrx::disk::status.articlePage = 3;
    std::string newStatus = oldStatus;
    newStatus.replace(newStatus.find("4\r\n2\r\n"), 6, "17\r\n3\r\n");

    qrx::issue::clearIssueMenu(qrx::issue::current);
    qrx::issue::MenuEntry& e = qrx::issue::current.entryTable[1];
    e.title = "Glyfall";
    e.command = "GLYFALL /C";
    e.flags = qrx::issue::FLAG_RUNNABLE;
    e.diskNumber = 1;
    qrx::issue::current.entryCount = 1;
    qrx::core::initCore();
    qrx::core::core.runEntry = 1;
    qrx::core::core.driveKB = 1440;

    const Case cases[] = {
        {"STATUS.QRY", "STATUS.QRY", oldStatus, newStatus, [] { qrx::disk::writeStatus(); }},
        // As a shell in a chain writes it: flushed and renamed by a process
        // of its own after the shell has gone on.
        {"STATUS.QRY behind the shell", "STATUS.QRY", oldStatus, newStatus, [] {
             dos::setWritesBehind(true);
             qrx::disk::writeStatus();
         }},
        {"GO1.BAT", "GO1.BAT", "echo    Running Old\r\nOLD\r\ngo %1 %2 %3\r\n",
         "echo    Running Glyfall\r\nGLYFALL /C\r\ngo %1 %2 %3\r\n", [] { qrx::core::writeLaunchBatch(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tmp / c.file;
        int kills = 0;
        for (int n = 1; n < 100; ++n) {
            writeFile(path, c.oldContent);
            if (!killedAt(n, c.file, c.write)) break;
            ++kills;
            std::string now = readFile(path);
            EXPECT_TRUE(now == c.oldContent || now == c.newContent) << "killed at step " << n << ": " << now;
        }
        // The steps from the write test to the flush of the folder.
        EXPECT_GE(kills, 5);
        EXPECT_EQ(readFile(path), c.newContent);   // the run that was not killed
        // What a killed writer left beside the file is gone with the next write.
        EXPECT_FALSE(testsupport::fileExists(tmp / (std::string(".pellavon~") + c.file)));
    }
    dos::configure(nullptr, nullptr);
}

}  // namespace
