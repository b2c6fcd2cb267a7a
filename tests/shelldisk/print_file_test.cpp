// The article file of a print job over a virtual-PC drive: a disk taken
// out mid-print is a read error, and going on picks up at the next line.
#include <gtest/gtest.h>

#include <filesystem>

#include "pc/dos.h"
#include "shell/disk/disk_ops.h"
#include "shell/disk/print.h"
#include "support/run.h"

namespace {

namespace dos = pc::dos;

TEST(DosArticle, ReadErrorAfterADiskSwapThenGoesOnWhereItStopped) {
    testsupport::TempDir tmp;
    std::filesystem::create_directories(tmp / "d1");
    std::filesystem::create_directories(tmp / "d2");
    // Longer than the text reader's buffer, so reading goes back to the disk.
    std::string text = "Title\r\n";
    for (int i = 1; i <= 400; ++i) text += "line number " + std::to_string(i) + "\r\n";
    testsupport::writeFile(tmp / "d1/ART.TXT", text);
    const std::string drives = "A=" + (tmp / "d1") + "|" + (tmp / "d2") + ",media=360k";
    ASSERT_TRUE(dos::configure(drives.c_str(), "A:\\"));

    qrx::disk::DosArticle art("ART.TXT");
    ASSERT_EQ(art.open(), 0);
    pc::String255 line;
    ASSERT_EQ(art.readLine(line), 0);
    EXPECT_EQ(line, "Title");

    dos::swapDisk(0);   // the article's disk is out: its handle is gone
    int n = 0;
    while (art.readLine(line) == 0) {
        ++n;
        ASSERT_EQ(line, "line number " + std::to_string(n));
        ASSERT_LT(n, 400) << "the swap was never noticed";
    }
    EXPECT_FALSE(art.atEnd());
    EXPECT_NE(art.readLine(line), 0);   // still the wrong disk in

    dos::swapDisk(0);   // back in: going on gives the line that failed
    ASSERT_EQ(art.readLine(line), 0);
    EXPECT_EQ(line, "line number " + std::to_string(n + 1));
    while (!art.atEnd()) ASSERT_EQ(art.readLine(line), 0);
    EXPECT_EQ(line, "line number 400");
    art.close();
    dos::configure(nullptr, nullptr);
}

// Bytes of a page (the form feed, code bytes) must reach the printer as
// they are: the shell puts LPT1 in raw mode when it opens it.
TEST(Printer, OpenedInRawMode) {
    testsupport::TempDir tmp;
    ASSERT_TRUE(dos::configure(("C=" + tmp.path).c_str(), "C:\\", (tmp / "lpt1.prn").c_str()));
    qrx::disk::openPrinter();
    ASSERT_GE(qrx::disk::printer.handle, 0);
    uint16_t word = 0;
    ASSERT_EQ(dos::deviceInfo(qrx::disk::printer.handle, word), 0);
    EXPECT_EQ(word & 0xA0, 0xA0);   // a device, in raw mode
    dos::close(qrx::disk::printer.handle);
    qrx::disk::printer = {};
    dos::configure(nullptr, nullptr);
}

}  // namespace
