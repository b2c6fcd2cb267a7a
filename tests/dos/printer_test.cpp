// The printer device: the exact byte stream to a file or a command, and a
// destination that cannot take it reported as not ready.
#include <cstdlib>

#include "dos_fixture.h"

using namespace pc::dos;

namespace {

// Opens LPT1 (or PRN), writes, closes; the write's and the close's errors.
std::pair<uint16_t, uint16_t> print(const char* device, const std::string& bytes) {
    Handle h;
    EXPECT_EQ(open(device, OPEN_WRITE, h), 0);
    EXPECT_EQ(setDeviceInfo(h, 0xA0), 0);   // raw mode, as a program sets it
    uint32_t n = 0;
    uint16_t werr = write(h, bytes.data(), uint32_t(bytes.size()), n);
    return {werr, close(h)};
}

// Keeps the per-user printer files of the test in its own tree.
struct Printer : ::testing::Test {
    dostest::Tree t;
    std::string drives;
    std::string oldXdg;
    bool hadXdg = false;
    void SetUp() override {
        drives = "C=" + t.tmp.path;
        const char* old = std::getenv("XDG_DATA_HOME");
        hadXdg = old != nullptr;
        if (old) oldXdg = old;
        setenv("XDG_DATA_HOME", t.path("data").c_str(), 1);
        setenv("XDG_DOCUMENTS_DIR", t.path("documents").c_str(), 1);   // the PDF printouts
    }
    void TearDown() override {
        configure(drives.c_str(), "C:\\", t.path("unused.prn").c_str());   // ends any job
        if (hadXdg) setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
        unsetenv("XDG_DOCUMENTS_DIR");
    }
};

}  // namespace

TEST_F(Printer, FileGetsTheExactBytesAppended) {
    ASSERT_TRUE(configure(drives.c_str(), "C:\\", t.path("out/lpt1.prn").c_str()));
    std::string page = std::string(10, ' ') + " Title\r\n\x0c\r\n\x1A\xFF";
    EXPECT_EQ(print("LPT1", page), std::make_pair(uint16_t(0), uint16_t(0)));
    EXPECT_EQ(print("prn.txt", "more"), std::make_pair(uint16_t(0), uint16_t(0)));   // a device anywhere
    EXPECT_EQ(t.read("out/lpt1.prn"), page + "more");
    Handle h;
    ASSERT_EQ(open("LPT1", OPEN_WRITE, h), 0);
    uint16_t info = 0;
    ASSERT_EQ(deviceInfo(h, info), 0);
    EXPECT_EQ(info & 0xC0, 0xC0);   // a device, ready
    uint64_t pos = 1;
    EXPECT_EQ(seek(h, 10, SEEK_FROM_START, pos), 0);
    EXPECT_EQ(pos, 0u);
    close(h);
    EXPECT_FALSE(testsupport::fileExists(t.path("LPT1")));
}

TEST_F(Printer, DefaultFileIsPerUser) {
    ASSERT_TRUE(configure(drives.c_str(), "C:\\", ""));
    print("PRN", "page\r\n");
    EXPECT_EQ(t.read("data/pellavon/lpt1.prn"), "page\r\n");
}

TEST_F(Printer, CommandGetsTheStreamOnItsInput) {
    std::string spec = "|cat > '" + t.path("spool.out") + "'; echo request 7";
    ASSERT_TRUE(configure(drives.c_str(), "C:\\", spec.c_str()));
    EXPECT_EQ(print("LPT1", "line 1\r\n\x0c"), std::make_pair(uint16_t(0), uint16_t(0)));
    EXPECT_EQ(t.read("spool.out"), "line 1\r\n\x0c");
    EXPECT_EQ(t.read("data/pellavon/printer.log"), "request 7\n");   // not on our screen
}

TEST_F(Printer, DestinationThatCannotTakeOutputIsNotReady) {
    t.file("afile", "");
    std::string blocked = t.path("afile/lpt1.prn");   // below a file: never opens
    ASSERT_TRUE(configure(drives.c_str(), "C:\\", blocked.c_str()));
    Handle h;
    ASSERT_EQ(open("LPT1", OPEN_WRITE, h), 0);   // DOS opens the device all the same
    uint16_t info = 0;
    ASSERT_EQ(deviceInfo(h, info), 0);
    EXPECT_EQ(info & 0xC0, 0x80);
    uint32_t n = 0;
    EXPECT_EQ(write(h, "x", 1, n), ERR_NOT_READY);
    close(h);
    // A command that fails shows as not ready, at the write or at the end.
    ASSERT_TRUE(configure(drives.c_str(), "C:\\", "|exit 3"));
    auto [werr, cerr] = print("LPT1", "lost\r\n");
    EXPECT_TRUE(werr == ERR_NOT_READY || cerr == ERR_NOT_READY) << werr << " " << cerr;
}
