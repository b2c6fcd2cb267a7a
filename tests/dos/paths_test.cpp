// Full-path expansion, drives and directories, and DOS paths to host files.
#include "dos_fixture.h"

using namespace pc::dos;
using dostest::fullOf;

TEST(Paths, FullPathExpansion) {
    dostest::Tree a, c;
    a.dir("QRX");
    a.dir("QRX/12");
    c.dir("GAMES");
    std::string drives = "A=" + a.tmp.path + ";C=" + c.tmp.path;
    ASSERT_TRUE(configure(drives.c_str(), "C:\\GAMES"));
    ASSERT_EQ(changeDir("A:\\QRX\\12"), 0);   // A's own directory; C stays current
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"", "C:\\GAMES"},
        {"foo.txt", "C:\\GAMES\\FOO.TXT"},
        {"..\\..\\..\\x", "C:\\X"},              // never above the root
        {"\\..\\..", "C:\\"},
        {"A:", "A:\\QRX\\12"},
        {"a:foo", "A:\\QRX\\12\\FOO"},           // drive-relative
        {"A:..\\*.*", "A:\\QRX\\*.*"},           // wildcards kept
        {"A:\\QRX\\", "A:\\QRX\\"},               // a final backslash stays
        {"A:\\", "A:\\"},
        {"c:/games/./sub/../b", "C:\\GAMES\\B"},  // "/" as "\", "." and ".."
        {"C:\\\\GAMES\\\\X", "C:\\GAMES\\X"},
        {"Q:\\X", "error 15"},
        {"1:X", "error 15"},
    };
    for (auto& cs : cases) EXPECT_EQ(fullOf(cs.in), cs.want) << cs.in;
    std::string dir;
    EXPECT_EQ(currentDir(1, dir), 0);
    EXPECT_EQ(dir, "QRX\\12");
    EXPECT_EQ(currentDir(0, dir), 0);
    EXPECT_EQ(dir, "GAMES");
    EXPECT_EQ(currentDir(17, dir), ERR_INVALID_DRIVE);
    EXPECT_EQ(currentDrive(), 2);
    EXPECT_EQ(setCurrentDrive(16), ERR_INVALID_DRIVE);
    EXPECT_EQ(setCurrentDrive(0), 0);
    EXPECT_EQ(fullOf("X"), "A:\\QRX\\12\\X");
}

TEST(Paths, HostNamesReachedThroughTheirDosNames) {
    dostest::Tree t;
    t.dir("Long Directory Name");
    t.file("Long Directory Name/readme.txt", "hello");
    t.file("Long Directory Name/Very long file name.text", "x");
    t.file("Long Directory Name/README.TXT", "upper");
    std::string drives = "C=" + t.tmp.path;
    ASSERT_TRUE(configure(drives.c_str(), "C:\\"));
    // The real upper-case name keeps README.TXT; its lower-case twin gets an alias.
    EXPECT_EQ(hostPath("c:\\longdi~1\\readme.txt"), t.path("Long Directory Name/README.TXT"));
    EXPECT_EQ(hostPath("C:\\LONGDI~1\\README~1.TXT"), t.path("Long Directory Name/readme.txt"));
    EXPECT_EQ(hostPath("C:\\LONGDI~1\\VERYLO~1.TEX"), t.path("Long Directory Name/Very long file name.text"));
    // A new name is made upper case on the host.
    EXPECT_EQ(hostPath("C:\\LONGDI~1\\new.dat"), t.path("Long Directory Name/NEW.DAT"));
    EXPECT_EQ(hostPath("C:\\NODIR\\X"), "");
    ASSERT_EQ(changeDir("longdi~1"), 0);
    std::string dir;
    currentDir(0, dir);
    EXPECT_EQ(dir, "LONGDI~1");
    // Names longer than 8.3 are cut as DOS parses them.
    Handle h;
    ASSERT_EQ(open("README.TXTXX", OPEN_READ, h), 0);
    char buf[8];
    uint32_t n = 0;
    read(h, buf, sizeof buf, n);
    EXPECT_EQ(std::string(buf, n), "upper");
    close(h);
}

TEST(Paths, DirectoriesAndTheirErrors) {
    dostest::Tree t;
    t.file("FILE.TXT", "x");
    std::string drives = "C=" + t.tmp.path;
    ASSERT_TRUE(configure(drives.c_str(), "C:\\"));
    EXPECT_EQ(makeDir("C:\\NEW"), 0);
    EXPECT_EQ(makeDir("C:\\NEW"), ERR_ACCESS_DENIED);
    EXPECT_EQ(makeDir("C:\\NONE\\SUB"), ERR_PATH_NOT_FOUND);
    EXPECT_EQ(makeDir("C:\\NEW\\SUB"), 0);
    EXPECT_EQ(changeDir("C:\\NEW\\SUB"), 0);
    EXPECT_EQ(removeDir("C:\\NEW\\SUB"), ERR_REMOVE_CURRENT_DIR);
    EXPECT_EQ(changeDir(".."), 0);
    EXPECT_EQ(removeDir("C:\\NEW"), ERR_REMOVE_CURRENT_DIR);
    EXPECT_EQ(changeDir("\\"), 0);
    EXPECT_EQ(removeDir("NEW"), ERR_ACCESS_DENIED);   // not empty
    EXPECT_EQ(removeDir("NEW\\SUB"), 0);
    EXPECT_EQ(removeDir("NEW\\SUB"), ERR_PATH_NOT_FOUND);
    EXPECT_EQ(changeDir("C:\\FILE.TXT"), ERR_PATH_NOT_FOUND);
    EXPECT_EQ(changeDir("C:\\GONE"), ERR_PATH_NOT_FOUND);
    EXPECT_EQ(changeDir("D:\\"), ERR_INVALID_DRIVE);
    uint8_t attr = 0;
    EXPECT_EQ(fileAttributes("C:\\NEW", attr), 0);
    EXPECT_EQ(attr, ATTR_DIRECTORY);
    EXPECT_EQ(fileAttributes("C:\\FILE.TXT", attr), 0);
    EXPECT_EQ(attr, ATTR_ARCHIVE);
    EXPECT_EQ(fileAttributes("C:\\NOPE.TXT", attr), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(fileAttributes("C:\\NOPE\\X.TXT", attr), ERR_PATH_NOT_FOUND);
}

TEST(Paths, RemoveAndRename) {
    dostest::Tree a, b;
    a.file("one.txt", "1");
    a.file("TWO.TXT", "2");
    a.file("ro.txt", "r");
    ::chmod(a.path("ro.txt").c_str(), 0444);
    std::string drives = "A=" + a.tmp.path + ";B=" + b.tmp.path;
    ASSERT_TRUE(configure(drives.c_str(), "A:\\"));
    EXPECT_EQ(renameFile("ONE.TXT", "THREE.TXT"), 0);
    EXPECT_TRUE(testsupport::fileExists(a.path("THREE.TXT")));
    EXPECT_EQ(renameFile("THREE.TXT", "two.txt"), 0);   // replaces, as the host does
    EXPECT_EQ(a.read("TWO.TXT"), "1");
    EXPECT_EQ(renameFile("TWO.TXT", "B:\\TWO.TXT"), ERR_NOT_SAME_DEVICE);
    EXPECT_EQ(renameFile("NONE.TXT", "X.TXT"), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(removeFile("RO.TXT"), ERR_ACCESS_DENIED);
    EXPECT_EQ(removeFile("TWO.TXT"), 0);
    EXPECT_EQ(removeFile("TWO.TXT"), ERR_FILE_NOT_FOUND);
    EXPECT_EQ(removeFile("NODIR\\TWO.TXT"), ERR_PATH_NOT_FOUND);
}

TEST(Paths, StartDirectory) {
    dostest::Tree t;
    t.dir("qrx");
    t.dir("qrx/12");
    std::string drives = "D=" + t.tmp.path;
    // A start directory that does not exist leaves the drive at its root.
    ASSERT_TRUE(configure(drives.c_str(), "D:\\QRX\\13"));
    EXPECT_EQ(fullOf(""), "D:\\");
    ASSERT_TRUE(configure(drives.c_str(), "D:\\QRX\\12"));
    EXPECT_EQ(fullOf(""), "D:\\QRX\\12");
    ASSERT_TRUE(configure(drives.c_str(), "Q:\\QRX"));   // no such drive: the first there is
    EXPECT_EQ(fullOf(""), "D:\\");
    // Without a start directory, the host's one when it lies on a drive.
    char old[4096];
    ASSERT_NE(getcwd(old, sizeof old), nullptr);
    ASSERT_EQ(chdir(t.path("qrx/12").c_str()), 0);
    ASSERT_TRUE(configure(drives.c_str(), nullptr));
    EXPECT_EQ(fullOf(""), "D:\\QRX\\12");
    ASSERT_TRUE(configure(nullptr, nullptr));   // no drives given: C is the host root
    EXPECT_EQ(hostPath(""), t.path("qrx/12"));
    // A relative host directory is taken from where we started; a bad item
    // is reported and the rest still apply.
    ASSERT_EQ(chdir(t.path("qrx").c_str()), 0);
    std::string mixed = " A=12/ ; bad ;B=" + t.tmp.path + ",size=3;C=" + t.tmp.path + ",media=99k";
    EXPECT_FALSE(configure(mixed.c_str(), "A:\\"));
    ASSERT_EQ(chdir(old), 0);
    EXPECT_EQ(hostPath("A:\\X"), t.path("qrx/12/X"));
    EXPECT_TRUE(driveExists(1));
    EXPECT_TRUE(driveExists(2));
    EXPECT_FALSE(configure("CC=/tmp", nullptr));
}
