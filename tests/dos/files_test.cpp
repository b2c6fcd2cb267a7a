// Files by handle and DOS text files.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <sstream>
#include <thread>

#include "dos_fixture.h"
#include "pc/dos/dos_internal.h"

using namespace pc::dos;

namespace {

struct Files : ::testing::Test {
    dostest::Tree t;
    void SetUp() override {
        std::string drives = "C=" + t.tmp.path;
        ASSERT_TRUE(configure(drives.c_str(), "C:\\"));
    }
    uint16_t put(const char* path, const std::string& bytes) {
        Handle h;
        if (uint16_t err = create(path, 0, h)) return err;
        uint32_t written = 0;
        uint16_t err = write(h, bytes.data(), uint32_t(bytes.size()), written);
        close(h);
        return err;
    }
};

}  // namespace

TEST_F(Files, WriteSeekReadTruncate) {
    Handle h;
    ASSERT_EQ(create("data.bin", 0, h), 0);
    EXPECT_TRUE(testsupport::fileExists(t.path("DATA.BIN")));
    uint32_t n = 0;
    ASSERT_EQ(write(h, "hello world", 11, n), 0);
    EXPECT_EQ(n, 11u);
    uint64_t pos = 0;
    ASSERT_EQ(seek(h, 5, SEEK_FROM_START, pos), 0);
    ASSERT_EQ(write(h, nullptr, 0, n), 0);   // end of file here
    ASSERT_EQ(seek(h, 0, SEEK_FROM_END, pos), 0);
    EXPECT_EQ(pos, 5u);
    ASSERT_EQ(seek(h, -3, SEEK_FROM_CURRENT, pos), 0);
    EXPECT_EQ(pos, 2u);
    char buf[16] = {};
    ASSERT_EQ(read(h, buf, sizeof buf, n), 0);
    EXPECT_EQ(std::string(buf, n), "llo");
    ASSERT_EQ(read(h, buf, sizeof buf, n), 0);
    EXPECT_EQ(n, 0u);
    // Date and time go through the packed form: even seconds survive.
    uint16_t date = uint16_t((15 << 9) | (3 << 5) | 9), time = uint16_t((8 << 11) | (30 << 5) | 21);
    ASSERT_EQ(setFileTime(h, date, time), 0);
    uint16_t d2 = 0, t2 = 0;
    ASSERT_EQ(fileTime(h, d2, t2), 0);
    EXPECT_EQ(d2, date);
    EXPECT_EQ(t2, time);
    uint16_t info = 0xFFFF;
    ASSERT_EQ(deviceInfo(h, info), 0);
    EXPECT_EQ(info & 0x80, 0);   // a file, on drive C
    EXPECT_EQ(info & 0x3F, 2);
    ASSERT_EQ(close(h), 0);
    EXPECT_EQ(close(h), ERR_INVALID_HANDLE);
    EXPECT_EQ(t.read("DATA.BIN"), "hello");
    // Create truncates what is there.
    ASSERT_EQ(put("DATA.BIN", "x"), 0);
    EXPECT_EQ(t.read("DATA.BIN"), "x");
}

TEST_F(Files, OpenErrorsAsDos) {
    t.file("ro.txt", "r");
    ::chmod(t.path("ro.txt").c_str(), 0444);
    t.dir("DIR");
    t.file("ok.txt", "k");
    ASSERT_EQ(::mkfifo(t.path("PIPE").c_str(), 0644), 0);
    struct Case {
        const char* path;
        uint8_t mode;
        uint16_t err;
    } cases[] = {
        {"NONE.TXT", OPEN_READ, ERR_FILE_NOT_FOUND},
        {"NODIR\\OK.TXT", OPEN_READ, ERR_PATH_NOT_FOUND},
        {"DIR", OPEN_READ, ERR_ACCESS_DENIED},
        {"RO.TXT", OPEN_WRITE, ERR_ACCESS_DENIED},
        {"RO.TXT", OPEN_READ, ERR_NONE},
        {"OK.TXT", 3, ERR_INVALID_ACCESS},
        {"OK.TXT", 0x42, ERR_NONE},   // sharing bits are accepted
        {"*.TXT", OPEN_READ, ERR_FILE_NOT_FOUND},
        {"PIPE", OPEN_READ, ERR_FILE_NOT_FOUND},   // not shown to DOS, never opened
    };
    for (auto& c : cases) {
        Handle h = -1;
        EXPECT_EQ(open(c.path, c.mode, h), c.err) << c.path;
        if (c.err == 0) close(h);
    }
    Handle h;
    EXPECT_EQ(create("RO.TXT", 0, h), ERR_ACCESS_DENIED);
    EXPECT_EQ(create("DIR", 0, h), ERR_ACCESS_DENIED);
    EXPECT_EQ(create("PIPE", 0, h), ERR_ACCESS_DENIED);
    EXPECT_EQ(create("BAD+NAME.TXT", 0, h), ERR_PATH_NOT_FOUND);
    EXPECT_EQ(create("NODIR\\X.TXT", 0, h), ERR_PATH_NOT_FOUND);
    Handle w;
    ASSERT_EQ(open("OK.TXT", OPEN_READ, w), 0);
    uint32_t n;
    EXPECT_EQ(write(w, "x", 1, n), ERR_ACCESS_DENIED);
    close(w);
}

TEST_F(Files, HandleTableIsCapped) {
    t.file("ok.txt", "k");
    std::vector<Handle> hs;
    Handle h;
    while (open("OK.TXT", OPEN_READ, h) == 0) hs.push_back(h);
    EXPECT_EQ(hs.size(), 20u);
    EXPECT_EQ(hs.front(), 5);
    EXPECT_EQ(open("OK.TXT", OPEN_READ, h), ERR_TOO_MANY_OPEN_FILES);
    close(hs[3]);
    EXPECT_EQ(open("OK.TXT", OPEN_READ, h), 0);
    EXPECT_EQ(h, hs[3]);
}

TEST_F(Files, TextLines) {
    std::string longLine(300, 'x');
    longLine[254] = 'y';
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"crlf", "one\r\ntwo\r\n", {"one", "two"}},
        {"lf", "one\ntwo\n", {"one", "two"}},
        {"noend", "one\r\nlast", {"one", "last"}},
        {"blank", "\r\n\r\nx", {"", "", "x"}},
        {"bare cr", "a\rb\r\n", {"a\rb"}},
        {"long", longLine + "\r\nnext\r\n", {longLine.substr(0, 255), "next"}},
        {"ctrlz", "one\r\n\x1A", {"one"}},
        {"empty", "", {}},
    };
    for (auto& c : cases) {
        t.file("T.TXT", c.bytes);
        TextFile f;
        ASSERT_EQ(textOpenRead(f, "T.TXT"), 0);
        std::vector<std::string> got;
        pc::String255 line;
        while (!textEof(f)) {
            ASSERT_TRUE(textReadLine(f, line));
            got.emplace_back(line.view());
        }
        EXPECT_FALSE(textReadLine(f, line));
        EXPECT_TRUE(line.empty());
        EXPECT_EQ(got, c.lines) << c.name;
        textClose(f);
    }
    // A CR LF split across buffer refills is still one line end.
    std::string big(4095, 'a');
    t.file("T.TXT", big + "\r\nb");
    TextFile f;
    ASSERT_EQ(textOpenRead(f, "T.TXT"), 0);
    pc::String255 line;
    ASSERT_TRUE(textReadLine(f, line));
    ASSERT_TRUE(textReadLine(f, line));
    EXPECT_EQ(line, "b");
    textClose(f);
    TextFile missing;
    EXPECT_EQ(textOpenRead(missing, "NONE.TXT"), ERR_FILE_NOT_FOUND);
    EXPECT_FALSE(textReadLine(missing, line));
}

TEST_F(Files, TextLinesWrittenWithCrLf) {
    TextFile f;
    ASSERT_EQ(textCreate(f, "GO1.BAT"), 0);
    EXPECT_TRUE(textWriteLine(f, "@echo off"));
    EXPECT_TRUE(textWriteLine(f, ""));
    EXPECT_TRUE(textWriteLine(f, "go %1"));
    EXPECT_EQ(textClose(f), 0);
    EXPECT_EQ(t.read("GO1.BAT"), "@echo off\r\n\r\ngo %1\r\n");
    EXPECT_FALSE(textWriteLine(f, "closed"));
    EXPECT_EQ(f.error, ERR_INVALID_HANDLE);
}

TEST_F(Files, StandardHandles) {
    struct Case {
        Handle h;
        uint16_t bits;   // device, and which one
    } cases[] = {{0, 0x81}, {1, 0x82}, {2, 0x82}, {3, 0x84}, {4, 0x80}};
    for (auto& c : cases) {
        uint16_t info = 0;
        ASSERT_EQ(deviceInfo(c.h, info), 0) << c.h;
        EXPECT_EQ(info & c.bits, c.bits) << c.h;
    }
    uint32_t n = 0;
    EXPECT_EQ(write(3, "gone", 4, n), 0);   // the null device takes anything
    EXPECT_EQ(n, 4u);
    Handle h;
    ASSERT_EQ(open("NUL", OPEN_READ_WRITE, h), 0);
    char buf[4];
    EXPECT_EQ(read(h, buf, sizeof buf, n), 0);
    EXPECT_EQ(n, 0u);
    close(h);
    uint16_t info = 0;
    EXPECT_EQ(deviceInfo(30, info), ERR_INVALID_HANDLE);
}

// A writer killed before its commit leaves its new file under the
// temporary name: the next write in that folder removes it, but not the
// one a live writer (here the test, holding its lock) is still writing.
TEST_F(Files, NewFilesOfAKilledWriterGoAtTheNextWrite) {
    t.dir("SUB");
    t.file(".pellavon~STATUS.QRY", "cut short");
    t.file(".pellavon~GO1.BAT", "being written");
    t.file("SUB/.pellavon~X.DAT", "elsewhere");
    int live = ::open(t.path(".pellavon~GO1.BAT").c_str(), O_RDONLY);
    ASSERT_EQ(flock(live, LOCK_EX), 0);
    ASSERT_EQ(replaceFile("OTHER.DAT", "x", 1), 0);
    EXPECT_FALSE(testsupport::fileExists(t.path(".pellavon~STATUS.QRY")));
    EXPECT_EQ(t.read(".pellavon~GO1.BAT"), "being written");
    EXPECT_EQ(t.read("SUB/.pellavon~X.DAT"), "elsewhere");   // a folder not written keeps its own
    ::close(live);
    Handle h;
    ASSERT_EQ(create("SUB\\NEW.DAT", 0, h), 0);
    close(h);
    EXPECT_FALSE(testsupport::fileExists(t.path("SUB/.pellavon~X.DAT")));
}

// Between a writer's create of its temporary and its lock, a sweep in
// another process (two launchers sharing drive C) finds the lock free and
// removes the file: the writer must notice and make it again, not commit
// a file that is gone. The hook plays that sweeper in the window, as often
// as the window opens; the sweeper holds each taken file's lock as a real
// one does while it removes the name.
TEST_F(Files, ATemporarySweptBeforeItsLockIsMadeAgain) {
    static std::string dir;
    static int taken;
    dir = t.tmp.path;
    taken = 0;
    detail::setFaultHook([](const char* step) {
        if (std::string_view(step) != "replace.lock" || taken == 3) return 0;
        int fd = ::open((dir + "/.pellavon~STATE.DAT").c_str(), O_RDONLY | O_NOFOLLOW);
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlink((dir + "/.pellavon~STATE.DAT").c_str()) == 0)
            ++taken;
        if (fd >= 0) ::close(fd);
        return 0;
    });
    t.file("STATE.DAT", "old");
    EXPECT_EQ(replaceFile("STATE.DAT", "new", 3), 0);
    detail::setFaultHook(nullptr);
    EXPECT_EQ(taken, 3);
    EXPECT_EQ(t.read("STATE.DAT"), "new");
    EXPECT_FALSE(testsupport::fileExists(t.path(".pellavon~STATE.DAT")));
}

// Create empties a file only once it is open and known good: a failure
// before that (here an I/O error at the stat after the open) leaves it.
TEST_F(Files, AFailedCreateLeavesTheOldFileWhole) {
    t.file("OLD.TXT", "older");
    detail::setFaultHook([](const char* step) { return std::string_view(step) == "create.stat" ? EIO : 0; });
    Handle h;
    EXPECT_NE(create("OLD.TXT", 0, h), 0);
    EXPECT_NE(create("NEW.TXT", 0, h), 0);
    detail::setFaultHook(nullptr);
    EXPECT_EQ(t.read("OLD.TXT"), "older");
    EXPECT_FALSE(testsupport::fileExists(t.path("NEW.TXT")));   // no empty file left behind either
}

// The flushes a replace waits for, by what was asked: the new file's
// content always before its name when anything is flushed (so a crash
// leaves the old file or the new), and none at all for a file of no worth
// after a crash.
TEST_F(Files, ReplaceFlushesWhatWasAskedContentFirst) {
    static std::string steps;
    detail::setFaultHook([](const char* step) {
        if (std::string_view(step) != "replace.create" && std::string_view(step) != "create.stat" &&
            std::string_view(step) != "replace.lock")
            steps += std::string(step) + " ";
        return 0;
    });
    const struct { Flush flush; const char* steps; } cases[] = {
        {Flush::Durable, "write replace.sync replace.rename replace.syncdir "},
        {Flush::Whole, "write replace.sync replace.rename "},
        {Flush::None, "write replace.rename "},
    };
    t.file("STATE.DAT", "old");
    int n = 0;
    for (const auto& c : cases) {
        steps.clear();
        std::string content = "new " + std::to_string(++n);
        EXPECT_EQ(replaceFile("STATE.DAT", content.data(), uint32_t(content.size()), c.flush), 0);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(t.read("STATE.DAT"), content);
        EXPECT_FALSE(testsupport::fileExists(t.path(".pellavon~STATE.DAT")));
    }
    detail::setFaultHook(nullptr);
}

namespace behind {

// The flushing process runs the fault hook too; it keeps none of the
// writer's descriptors, so the hook reaches the test by paths.
char stepsPath[512], holdPath[512];

int logAndHold(const char* step) {
    char line[128];
    int n = snprintf(line, sizeof line, "%d %s\n", int(getpid()), step);
    int fd = ::open(stepsPath, O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t ignored = ::write(fd, line, size_t(n));
        (void)ignored;
        ::close(fd);
    }
    if (std::string_view(step) == "replace.sync") {   // held until the test lets it go on
        int h = ::open(holdPath, O_RDONLY | O_CLOEXEC);
        char c;
        if (h >= 0 && ::read(h, &c, 1) == 1) ::close(h);
    }
    return 0;
}

}  // namespace behind

// A replacement committed behind its writer (what a shell does as it hands
// over): the writer returns before anything is flushed, and its pipes end
// with it; the commit, content before name, is a process of its own; until
// it is done the host file is the old one, whole, while reads through DOS,
// the writer's and other processes', give the new one; settleReplacing
// waits for the commit.
TEST_F(Files, ReplaceBehindCommitsInAProcessOfItsOwnContentFirst) {
    t.file("STATE.DAT", "old");
    t.file("steps.log");
    snprintf(behind::stepsPath, sizeof behind::stepsPath, "%s", t.path("steps.log").c_str());
    snprintf(behind::holdPath, sizeof behind::holdPath, "%s", t.path("hold").c_str());
    ASSERT_EQ(mkfifo(behind::holdPath, 0600), 0);
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    detail::setFaultHook(behind::logAndHold);
    pid_t writer = fork();
    if (writer == 0) {
        dup2(out[1], 1);
        ::close(out[0]);
        setWritesBehind(true);
        if (replaceFile("STATE.DAT", "new", 3, Flush::Behind) != 0) _exit(2);
        TextFile f;
        pc::String255 line;
        bool ownNew = textOpenRead(f, "STATE.DAT") == 0 && textReadLine(f, line) && line.view() == "new";
        _exit(ownNew ? 0 : 3);
    }
    ::close(out[1]);
    // The writer's standard output ends when the writer does, though the
    // commit is still held.
    pollfd p{out[0], POLLIN, 0};
    char buf[16];
    bool ended = false;
    while (!ended && poll(&p, 1, 10000) == 1) ended = ::read(out[0], buf, sizeof buf) <= 0;
    EXPECT_TRUE(ended) << "the flushing process kept the writer's pipe";
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;   // 3: it read the old file

    EXPECT_EQ(t.read("STATE.DAT"), "old");
    EXPECT_TRUE(testsupport::fileExists(t.path(".pellavon~STATE.DAT")));
    TextFile f;
    pc::String255 line;
    ASSERT_EQ(textOpenRead(f, "STATE.DAT"), 0);
    EXPECT_TRUE(textReadLine(f, line));
    EXPECT_EQ(line.view(), "new");
    textClose(f);
    int h = ::open(behind::holdPath, O_WRONLY | O_CLOEXEC);   // lets the flush go on
    ASSERT_GE(h, 0);
    ASSERT_EQ(::write(h, "g", 1), 1);
    ::close(h);
    settleReplacing("STATE.DAT");
    EXPECT_EQ(t.read("STATE.DAT"), "new");
    EXPECT_FALSE(testsupport::fileExists(t.path(".pellavon~STATE.DAT")));
    detail::setFaultHook(nullptr);

    // The writer wrote; another process flushed, then renamed.
    std::string writerSteps, flusherSteps;
    std::istringstream log(t.read("steps.log"));
    for (std::string line; std::getline(log, line);) {
        int pid = std::stoi(line);
        std::string step = line.substr(line.find(' ') + 1);
        if (pid == writer) writerSteps += step + " ";
        else if (pid != getpid()) flusherSteps += step + " ";
    }
    EXPECT_NE(writerSteps.find("write "), std::string::npos) << writerSteps;
    EXPECT_EQ(writerSteps.find("replace.sync"), std::string::npos) << writerSteps;
    EXPECT_EQ(flusherSteps, "replace.sync replace.rename ");
}

// A host at its end waits for every commit left behind in a folder, by
// whichever process, before anything after it reads the host files.
TEST_F(Files, SettlingAFolderWaitsForTheCommitsLeftThere) {
    t.file("STATE.DAT", "old");
    t.file("steps.log");
    snprintf(behind::stepsPath, sizeof behind::stepsPath, "%s", t.path("steps.log").c_str());
    snprintf(behind::holdPath, sizeof behind::holdPath, "%s", t.path("hold").c_str());
    ASSERT_EQ(mkfifo(behind::holdPath, 0600), 0);
    detail::setFaultHook(behind::logAndHold);
    pid_t writer = fork();
    if (writer == 0) {
        setWritesBehind(true);
        _exit(replaceFile("STATE.DAT", "new", 3, Flush::Behind) == 0 ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    detail::setFaultHook(nullptr);
    // Let go only a moment after the settle has begun: a settle that did not
    // wait would find the old file.
    std::thread release([&] {
        usleep(100 * 1000);
        int h = ::open(behind::holdPath, O_WRONLY | O_CLOEXEC);
        if (h >= 0) ::close(h);
    });
    settleFolder(t.tmp.path);
    EXPECT_EQ(t.read("STATE.DAT"), "new");
    release.join();
    EXPECT_FALSE(testsupport::fileExists(t.path(".pellavon~STATE.DAT")));
}

// Replacing a file: the old one stands until the new one is complete; a
// read-only file is refused, as DOS refuses to write it; a stale new file
// of a killed writer (or a link where it would go) is no obstacle.
TEST_F(Files, ReplaceIsWholeOrNothingAndHonoursReadOnly) {
    t.file("STATE.DAT", "old");
    Handle h;
    ASSERT_EQ(createReplacing("STATE.DAT", h), 0);
    uint32_t w = 0;
    ASSERT_EQ(write(h, "half", 4, w), 0);
    EXPECT_EQ(t.read("STATE.DAT"), "old");
    EXPECT_EQ(dostest::join(dostest::findAll("*.*", ATTR_ALL)), "STATE.DAT");   // the new file is not shown
    ASSERT_EQ(close(h), 0);   // dropped, never committed
    EXPECT_EQ(t.read("STATE.DAT"), "old");
    EXPECT_FALSE(testsupport::fileExists(t.path(".pellavon~STATE.DAT")));

    t.file("outside.txt", "precious");
    t.link(t.path("outside.txt"), ".pellavon~STATE.DAT");
    ASSERT_EQ(replaceFile("STATE.DAT", "new", 3), 0);
    EXPECT_EQ(t.read("STATE.DAT"), "new");
    EXPECT_EQ(t.read("outside.txt"), "precious");
    EXPECT_FALSE(testsupport::fileExists(t.path(".pellavon~STATE.DAT")));

    ASSERT_EQ(chmod(t.path("STATE.DAT").c_str(), 0444), 0);
    EXPECT_EQ(replaceFile("STATE.DAT", "newer", 5), ERR_ACCESS_DENIED);
    EXPECT_EQ(create("STATE.DAT", 0, h), ERR_ACCESS_DENIED);
    t.file("OTHER.DAT", "x");
    EXPECT_EQ(renameFile("OTHER.DAT", "STATE.DAT"), ERR_ACCESS_DENIED);
    EXPECT_EQ(t.read("STATE.DAT"), "new");
}
