// A disk over a layer that is only read: whatever a program does, DOS shows
// what it would show of a whole copy of the layer, the layer is never
// written, nothing outside is reached, and a copy-up cut short leaves the
// layer's file or the whole copy.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <map>

#include "dos_fixture.h"
#include "pc/dos/beneath.h"
#include "pc/dos/dos_internal.h"
#include "pc/dos/layers.h"

using namespace pc::dos;

namespace {

// Everything below dir: names, modes, sizes, times and contents.
void snapshotInto(const std::string& dir, const std::string& rel, std::map<std::string, std::string>& out) {
    DIR* d = opendir((dir + "/" + rel).c_str());
    if (!d) return;
    while (struct dirent* de = readdir(d)) {
        std::string n = de->d_name;
        if (n == "." || n == "..") continue;
        std::string r = rel.empty() ? n : rel + "/" + n;
        struct stat st;
        if (lstat((dir + "/" + r).c_str(), &st) != 0) continue;
        std::string what = std::to_string(st.st_mode) + " " + std::to_string(st.st_size) + " " +
                           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
        if (S_ISREG(st.st_mode)) what += " " + testsupport::readFile(dir + "/" + r);
        out[r] = what;
        if (S_ISDIR(st.st_mode)) snapshotInto(dir, r, out);
    }
    closedir(d);
}
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    snapshotInto(dir, "", out);
    return out;
}

std::string readDos(const std::string& path) {
    Handle h;
    if (uint16_t e = open(path.c_str(), OPEN_READ, h)) return "error " + std::to_string(e);
    std::string s;
    char buf[256];
    uint32_t got = 0;
    while (read(h, buf, sizeof buf, got) == 0 && got) s.append(buf, got);
    close(h);
    return s;
}

// What DOS shows of a drive: every entry below its root with its
// attributes, size and content (the times of files written in the same
// run may differ by a tick, so they are left out).
void viewInto(const std::string& dir, std::string& out) {
    FindData f;
    uint16_t err = findFirst((dir + "\\*.*").c_str(), ATTR_HIDDEN | ATTR_SYSTEM | ATTR_DIRECTORY, f);
    std::vector<std::string> sub;
    for (; err == 0; err = findNext(f)) {
        std::string name = f.name;
        if (name == "." || name == "..") continue;
        std::string path = dir + "\\" + name;
        out += path.substr(2) + " " + std::to_string(f.attr) + " " + std::to_string(f.size);
        if (f.attr & ATTR_DIRECTORY) sub.push_back(path);
        else out += " [" + readDos(path) + "]";
        out += "\n";
    }
    for (const std::string& s : sub) viewInto(s, out);
}
std::string view(char drive) {
    std::string out;
    viewInto(std::string(1, drive) + ":", out);
    DriveInfo info;
    driveInfo(uint8_t(drive - 'A' + 1), info);
    return out + "free " + std::to_string(info.freeClusters) + "\n";
}

uint16_t put(const std::string& path, const std::string& bytes, bool truncate = true) {
    Handle h;
    uint16_t err = truncate ? create(path.c_str(), 0, h) : open(path.c_str(), OPEN_READ_WRITE, h);
    if (err) return err;
    uint64_t at = 0;
    if (!truncate) seek(h, 0, SEEK_FROM_END, at);
    uint32_t written = 0;
    err = write(h, bytes.data(), uint32_t(bytes.size()), written);
    close(h);
    return err;
}

// tmp/lower is an issue as it came (read-only, links in and out of it);
// tmp/upper is its layered disk as the launcher makes it (the folders, a
// file of the reader's own, one that shadows the issue's, GO1.BAT left
// behind); tmp/whole is the whole copy the layered disk must look like.
// Drive C is the layered disk, D the whole copy.
struct Layers : ::testing::TestWithParam<bool> {
    dostest::Tree t;
    std::vector<std::string> readOnly;
    void issueFile(const std::string& rel, const std::string& bytes, bool inWhole = true) {
        t.file("lower/" + rel, bytes);
        readOnly.push_back("lower/" + rel);
        if (inWhole) t.file("whole/" + rel, bytes);
    }
    void both(const std::string& rel, const std::string& bytes) {
        t.file("upper/" + rel, bytes);
        t.file("whole/" + rel, bytes);
    }
    void SetUp() override {
        beneath::useWalkOnly(GetParam());
        for (const char* top : {"lower", "upper", "whole", "outside"}) t.dir(top);
        for (const char* dir : {"SUB", "DOCS", "DOCS/DEEP"}) {
            t.dir(std::string("lower/") + dir);
            t.dir(std::string("upper/") + dir);
            t.dir(std::string("whole/") + dir);
        }
        t.file("outside/SECRET.TXT", "precious");
        issueFile("STATUS.QRY", "status\r\n");
        issueFile("MENU.QRY", "menu\r\n");
        issueFile("UNTOUCHED.TXT", "as it came");
        issueFile("README.TXT", "the issue's");
        issueFile("Long Name.txt", "long");
        issueFile("SUB/ART.TXT", "article");
        issueFile("SUB/NOTES.TXT", "notes 12345");
        issueFile("DOCS/A.TXT", "a");
        issueFile("DOCS/DEEP/B.TXT", "b");
        issueFile("GO1.BAT", "VIDEZO\r\n", false);
        t.link("SUB/ART.TXT", "lower/LINKED.TXT");   // a file of the issue: a file
        t.file("whole/LINKED.TXT", "article");
        for (const char* top : {"lower", "upper", "whole"}) {
            // Folder links within the issue: the copy links its own folders.
            t.link("SUB", std::string(top) + "/ALSO");
            t.link("../SUB", std::string(top) + "/DOCS/TOSUB");
        }
        t.link("../outside/SECRET.TXT", "lower/OUT.TXT");   // out: nothing
        t.link("../outside", "lower/OUTDIR");
        both("README.TXT", "mine");
        both("OWN.DAT", "own");
        t.file("upper/" + layers::goneName("GO1.BAT"));
        for (const std::string& f : readOnly) chmod(t.path(f).c_str(), 0444);
        for (const char* dir : {"lower/DOCS/DEEP", "lower/DOCS", "lower/SUB", "lower"}) chmod(t.path(dir).c_str(), 0555);
        std::string drives = "C=" + t.path("upper") + ",media=360k,lower=" + t.path("lower") + ";D=" +
                             t.path("whole") + ",media=360k";
        ASSERT_TRUE(configure(drives.c_str(), "C:\\"));
    }
    void TearDown() override {
        beneath::useWalkOnly(false);
        for (const char* dir : {"lower", "lower/SUB", "lower/DOCS", "lower/DOCS/DEEP"}) chmod(t.path(dir).c_str(), 0755);
        detail::setFaultHook(nullptr);
    }
};

// Every change a program makes, on the layered disk and on the whole copy:
// the same answers, the same view after each, the issue and the outside
// untouched.
TEST_P(Layers, ALayeredDiskLooksAndChangesAsAWholeCopy) {
    const auto issue = snapshot(t.path("lower"));
    const auto outside = snapshot(t.path("outside"));
    using Op = std::function<uint16_t(const std::string& d)>;
    const struct { const char* what; Op op; } steps[] = {
        {"nothing yet", [](const std::string&) { return uint16_t(0); }},
        {"a file of the issue written at its end", [](const std::string& d) { return put(d + "SUB\\ART.TXT", " more", false); }},
        {"cut by writing nothing",
         [](const std::string& d) {
             Handle h;
             uint64_t at = 0;
             uint32_t n = 0;
             if (uint16_t e = open((d + "SUB\\NOTES.TXT").c_str(), OPEN_WRITE, h)) return e;
             seek(h, 5, SEEK_FROM_START, at);
             uint16_t e = write(h, "", 0, n);
             close(h);
             return e;
         }},
        {"created over a file of the issue", [](const std::string& d) { return put(d + "MENU.QRY", "new menu"); }},
        {"a file of the issue removed (by its alias)",
         [](const std::string& d) {
             FindData f;
             if (uint16_t e = findFirst((d + "LONG*.*").c_str(), 0, f)) return e;
             findClose(f);
             return removeFile((d + f.name).c_str());
         }},
        {"the disk's own file that shadows the issue's removed", [](const std::string& d) { return removeFile((d + "README.TXT").c_str()); }},
        {"a file of the issue renamed into another folder",
         [](const std::string& d) { return renameFile((d + "SUB\\NOTES.TXT").c_str(), (d + "DOCS\\N.TXT").c_str()); }},
        {"a folder link renamed", [](const std::string& d) { return renameFile((d + "ALSO").c_str(), (d + "ALSO2").c_str()); }},
        {"read through it", [](const std::string& d) { return put(d + "ALSO2\\NOTES.TXT", "+", false); }},
        {"a folder of issue files renamed", [](const std::string& d) { return renameFile((d + "DOCS").c_str(), (d + "PAPERS").c_str()); }},
        {"a file through a link in it", [](const std::string& d) { return put(d + "PAPERS\\TOSUB\\ART.TXT", "+", false); }},
        {"a folder showing issue files is not empty", [](const std::string& d) { return removeDir((d + "SUB").c_str()); }},
        {"emptied, it goes",
         [](const std::string& d) {
             if (uint16_t e = removeFile((d + "SUB\\ART.TXT").c_str())) return e;
             return removeDir((d + "SUB").c_str());
         }},
        {"a folder made where the issue has one is empty", [](const std::string& d) { return makeDir((d + "SUB").c_str()); }},
        {"the old name of the renamed folder is free", [](const std::string& d) { return makeDir((d + "DOCS").c_str()); }},
        {"a file of the issue replaced whole",
         [](const std::string& d) { return replaceFile((d + "STATUS.QRY").c_str(), "new status", 10, Flush::None); }},
        {"removed and made again",
         [](const std::string& d) {
             if (uint16_t e = removeFile((d + "LINKED.TXT").c_str())) return e;
             return put(d + "LINKED.TXT", "again");
         }},
        {"a link out of the issue is no file to write", [](const std::string& d) { return put(d + "OUT.TXT", "x"); }},
        {"nor a folder to read", [](const std::string& d) { return uint16_t(readDos(d + "OUTDIR\\SECRET.TXT").size()); }},
        {"the reader's file renamed over the issue's", [](const std::string& d) { return renameFile((d + "OWN.DAT").c_str(), (d + "STATUS.QRY").c_str()); }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(s.op("C:\\"), s.op("D:\\"));
        EXPECT_EQ(view('C'), view('D'));
        EXPECT_EQ(snapshot(t.path("lower")), issue);
        EXPECT_EQ(snapshot(t.path("outside")), outside);
    }
    // The disk holds what changed and the marks, no more: the issue's
    // files nobody wrote were never copied.
    EXPECT_FALSE(testsupport::fileExists(t.path("upper/UNTOUCHED.TXT")));
    EXPECT_TRUE(testsupport::fileExists(t.path("upper/PAPERS/DEEP/B.TXT")));   // moved with its folder
    EXPECT_EQ(view('C').find("GO1.BAT"), std::string::npos);
}

// Reading goes to the issue and copies nothing; the host path of a file
// (what the launcher checks and runs) names the layer it lies in.
TEST_P(Layers, ReadingCopiesNothingAndTheHostPathNamesTheLayer) {
    EXPECT_EQ(readDos("C:\\SUB\\ART.TXT"), "article");
    EXPECT_EQ(readDos("C:\\LINKED.TXT"), "article");
    uint8_t attr = 0;
    ASSERT_EQ(fileAttributes("C:\\SUB\\ART.TXT", attr), 0);
    EXPECT_EQ(attr, ATTR_ARCHIVE);   // the reader's to write, read-only though the issue's file is
    std::string root;
    EXPECT_EQ(hostPath("C:\\SUB\\ART.TXT", &root), t.path("lower/SUB/ART.TXT"));
    EXPECT_EQ(root, t.path("lower"));
    EXPECT_EQ(hostPath("C:\\OWN.DAT", &root), t.path("upper/OWN.DAT"));
    EXPECT_EQ(root, t.path("upper"));
    EXPECT_EQ(hostPath("C:\\SUB\\NEW.DAT", &root), t.path("upper/SUB/NEW.DAT"));   // made on the disk
    EXPECT_EQ(hostPath("C:\\OUT.TXT"), t.path("upper/OUT.TXT"));                     // free for DOS
    EXPECT_FALSE(testsupport::fileExists(t.path("upper/SUB/ART.TXT")));
    ASSERT_EQ(put("C:\\SUB\\ART.TXT", "!", false), 0);
    EXPECT_EQ(hostPath("C:\\SUB\\ART.TXT", &root), t.path("upper/SUB/ART.TXT"));
    EXPECT_EQ(t.read("upper/SUB/ART.TXT"), "article!");
    struct stat up, low;
    ASSERT_EQ(stat(t.path("upper/SUB/ART.TXT").c_str(), &up), 0);
    ASSERT_EQ(stat(t.path("lower/SUB/ART.TXT").c_str(), &low), 0);
    EXPECT_EQ(up.st_mode & 0777, 0644u);
}

// Handles opened for reading before a copy-up read on from the copy, and
// a new date on such a handle copies the file up, as on a whole copy.
TEST_P(Layers, HandlesOpenBeforeACopyUpFollowTheCopy) {
    const auto issue = snapshot(t.path("lower"));
    auto run = [](const std::string& d) {
        std::string out;
        Handle reader, writer, dated;
        char buf[16] = {};
        uint32_t n = 0;
        uint64_t at = 0;
        EXPECT_EQ(open((d + "SUB\\ART.TXT").c_str(), OPEN_READ, reader), 0);
        EXPECT_EQ(read(reader, buf, 3, n), 0);
        out.append(buf, n);
        EXPECT_EQ(open((d + "SUB\\ART.TXT").c_str(), OPEN_READ_WRITE, writer), 0);
        seek(writer, 3, SEEK_FROM_START, at);
        EXPECT_EQ(write(writer, "ABC", 3, n), 0);
        close(writer);
        EXPECT_EQ(read(reader, buf, sizeof buf, n), 0);
        out += "|" + std::string(buf, n);
        close(reader);
        EXPECT_EQ(open((d + "DOCS\\A.TXT").c_str(), OPEN_READ, dated), 0);
        out += "|" + std::to_string(setFileTime(dated, 0x2821, 0x6000));   // 1 January 2000, 12:00
        close(dated);
        FindData f;
        EXPECT_EQ(findFirst((d + "DOCS\\A.TXT").c_str(), 0, f), 0);
        out += "|" + std::to_string(f.date) + "." + std::to_string(f.time);
        return out;
    };
    EXPECT_EQ(run("C:\\"), "art|ABCe|0|" + std::to_string(0x2821) + "." + std::to_string(0x6000));
    EXPECT_EQ(run("D:\\"), "art|ABCe|0|" + std::to_string(0x2821) + "." + std::to_string(0x6000));
    EXPECT_EQ(snapshot(t.path("lower")), issue);
}

// A copy-up killed at any step (the test's fault hook ends the process
// there) leaves the issue's file showing and no torn file; what it left
// goes at the next write in that folder. A failed one says so.
TEST_P(Layers, ACopyUpCutShortLeavesTheIssuesFileOrTheWholeCopy) {
    static const char* killAt;
    for (const char* step : {"copyup.copy", "copyup.sync", "copyup.rename"}) {
        SCOPED_TRACE(step);
        killAt = step;
        pid_t pid = fork();
        if (pid == 0) {
            detail::setFaultHook([](const char* s) {
                if (std::string_view(s) == killAt) _exit(9);
                return 0;
            });
            _exit(put("C:\\SUB\\ART.TXT", " more", false) == 0 ? 0 : 1);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 9);
        detail::invalidateListings();
        EXPECT_EQ(readDos("C:\\SUB\\ART.TXT"), "article");
        EXPECT_FALSE(testsupport::fileExists(t.path("upper/SUB/ART.TXT")));
    }
    detail::setFaultHook([](const char* s) { return std::string_view(s) == "copyup.copy" ? ENOSPC : 0; });
    EXPECT_EQ(put("C:\\SUB\\ART.TXT", " more", false), ERR_DISK_FULL);
    detail::setFaultHook(nullptr);
    EXPECT_EQ(readDos("C:\\SUB\\ART.TXT"), "article");
    ASSERT_EQ(put("C:\\SUB\\ART.TXT", " more", false), 0);
    EXPECT_EQ(readDos("C:\\SUB\\ART.TXT"), "article more");
    EXPECT_EQ(snapshot(t.path("upper/SUB")).size(), 1u);   // the killed copies' temporaries are gone
}

INSTANTIATE_TEST_SUITE_P(KernelAndWalk, Layers, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OwnWalk" : "Kernel"; });

}  // namespace
