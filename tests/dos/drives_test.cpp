// Drive figures, floppy presets filling up, disk sets and the swap.
#include "dos_fixture.h"
#include "pc/machine.h"
#include "pc/pc.h"

using namespace pc::dos;

TEST(DriveInfo, MediaPresetsAsDosReportsThem) {
    dostest::Tree t;
    struct Case {
        const char* media;
        uint64_t total;
        uint32_t cluster;
    } cases[] = {
        {"360k", 362496, 1024},
        {"720k", 730112, 1024},
        {"1.2m", 1213952, 512},
        {"1.44m", 1457664, 512},
    };
    for (auto& c : cases) {
        std::string drives = "A=" + t.tmp.path + ",media=" + c.media;
        ASSERT_TRUE(configure(drives.c_str(), "A:\\"));
        DriveInfo info;
        ASSERT_EQ(driveInfo(1, info), 0);
        EXPECT_EQ(info.totalBytes, c.total) << c.media;
        EXPECT_EQ(info.freeBytes, c.total) << c.media;
        EXPECT_EQ(uint32_t(info.bytesPerSector) * info.sectorsPerCluster, c.cluster) << c.media;
        EXPECT_EQ(uint64_t(info.totalClusters) * c.cluster, c.total) << c.media;
    }
    DriveInfo info;
    EXPECT_EQ(driveInfo(2, info), ERR_INVALID_DRIVE);
    std::string gone = "A=" + t.path("missing") + ",media=360k";
    ASSERT_TRUE(configure(gone.c_str(), "A:\\"));
    EXPECT_EQ(driveInfo(1, info), ERR_NOT_READY);   // a drive with no disk in it
    EXPECT_EQ(info.totalBytes, 0u);
}

TEST(DriveInfo, PresetFreeSpaceCountsWholeClusters) {
    dostest::Tree t;
    t.file("one.txt", "1");                    // 1 cluster
    t.file("k.bin", std::string(1024, 'k'));   // 1 cluster
    t.file("k1.bin", std::string(1025, 'k'));  // 2 clusters
    t.file("empty");                            // none
    t.dir("sub");                               // a directory takes one
    t.file("sub/x", std::string(3000, 'x'));   // 3 clusters
    std::string drives = "A=" + t.tmp.path + ",media=360k";
    ASSERT_TRUE(configure(drives.c_str(), "A:\\"));
    DriveInfo info;
    ASSERT_EQ(driveInfo(0, info), 0);
    EXPECT_EQ(info.freeClusters, 354u - 8u);
    EXPECT_EQ(info.freeBytes, (354u - 8u) * 1024u);
    // Our own writes are counted as they happen.
    Handle h;
    ASSERT_EQ(create("NEW.DAT", 0, h), 0);
    uint32_t n;
    ASSERT_EQ(write(h, std::string(2048, 'n').data(), 2048, n), 0);
    ASSERT_EQ(driveInfo(0, info), 0);
    EXPECT_EQ(info.freeClusters, 354u - 10u);
    ASSERT_EQ(write(h, nullptr, 0, n), 0);
    uint64_t pos;
    ASSERT_EQ(seek(h, 0, SEEK_FROM_START, pos), 0);
    ASSERT_EQ(write(h, nullptr, 0, n), 0);   // truncated to nothing
    ASSERT_EQ(driveInfo(0, info), 0);
    EXPECT_EQ(info.freeClusters, 354u - 8u);
    close(h);
}

TEST(DriveInfo, PresetDiskFillsUpInTheMiddleOfACopy) {
    dostest::Tree t;
    t.file("big.bin", std::string(350 * 1024, 'b'));   // leaves four clusters
    std::string drives = "A=" + t.tmp.path + ",media=360k";
    ASSERT_TRUE(configure(drives.c_str(), "A:\\"));
    Handle h;
    ASSERT_EQ(create("COPY.DAT", 0, h), 0);
    std::string chunk(3000, 'c');
    uint32_t n = 0;
    ASSERT_EQ(write(h, chunk.data(), 3000, n), 0);
    EXPECT_EQ(write(h, chunk.data(), 3000, n), ERR_DISK_FULL);
    EXPECT_EQ(n, 4096u - 3000u);   // what fits in the last free cluster
    EXPECT_EQ(write(h, chunk.data(), 1, n), ERR_DISK_FULL);
    EXPECT_EQ(n, 0u);
    // Overwriting inside the file needs no new cluster.
    uint64_t pos;
    ASSERT_EQ(seek(h, 0, SEEK_FROM_START, pos), 0);
    EXPECT_EQ(write(h, chunk.data(), 3000, n), 0);
    close(h);
    EXPECT_EQ(t.read("COPY.DAT").size(), 4096u);
    DriveInfo info;
    ASSERT_EQ(driveInfo(1, info), 0);
    EXPECT_EQ(info.freeBytes, 0u);
    EXPECT_EQ(makeDir("A:\\NEWDIR"), ERR_ACCESS_DENIED);
}

TEST(DriveInfo, HostFigures) {
    dostest::Tree t;
    std::string drives = "C=" + t.tmp.path;
    ASSERT_TRUE(configure(drives.c_str(), "C:\\"));
    DriveInfo info;
    ASSERT_EQ(driveInfo(3, info), 0);
    EXPECT_GT(info.totalBytes, 0u);
    EXPECT_LE(info.freeBytes, info.totalBytes);
    uint64_t cluster = uint64_t(info.bytesPerSector) * info.sectorsPerCluster;
    EXPECT_GE(cluster, 512u);
    EXPECT_EQ(info.totalBytes % cluster, 0u);
}

TEST(DiskSets, SwapMovesToTheNextDiskAndClosesItsFiles) {
    dostest::Tree d1, d2, c;
    d1.file("STATUS.QRY", "disk 1");
    d1.dir("SUB");
    d2.file("STATUS.QRY", "disk 2");
    c.file("KEEP.TXT", "keep");
    std::string drives = "A=" + d1.tmp.path + "|" + d2.tmp.path + ",media=360k;C=" + c.tmp.path;
    ASSERT_TRUE(configure(drives.c_str(), "A:\\SUB"));
    EXPECT_EQ(diskCount(0), 2);
    EXPECT_EQ(diskIndex(0), 0);
    EXPECT_EQ(diskCount(2), 1);
    Handle onA, onC;
    FindData search;
    ASSERT_EQ(findFirst("A:\\*.*", ATTR_DIRECTORY, search), 0);
    ASSERT_EQ(open("A:\\STATUS.QRY", OPEN_READ, onA), 0);
    ASSERT_EQ(open("C:\\KEEP.TXT", OPEN_READ, onC), 0);
    ASSERT_TRUE(swapDisk(0));
    EXPECT_EQ(diskIndex(0), 1);
    EXPECT_EQ(pc::machine().diskIndex[0], 1);
    EXPECT_EQ(dostest::fullOf("A:"), "A:\\");   // back at the root
    char buf[16];
    uint32_t n;
    EXPECT_EQ(read(onA, buf, sizeof buf, n), ERR_INVALID_HANDLE);
    EXPECT_EQ(findNext(search), ERR_NO_MORE_FILES);   // that disk is gone
    EXPECT_EQ(read(onC, buf, sizeof buf, n), 0);
    close(onC);
    TextFile f;
    ASSERT_EQ(textOpenRead(f, "A:\\STATUS.QRY"), 0);
    pc::String255 line;
    ASSERT_TRUE(textReadLine(f, line));
    EXPECT_EQ(line, "disk 2");
    textClose(f);
    ASSERT_TRUE(swapDisk(0));   // wraps round
    EXPECT_EQ(diskIndex(0), 0);
    EXPECT_FALSE(swapDisk(2));
    EXPECT_FALSE(swapDisk(7));
    // The disk in the drive lives in the machine, so the next program sees it.
    pc::machine().diskIndex[0] = 1;
    ASSERT_TRUE(configure(drives.c_str(), "A:\\"));
    EXPECT_EQ(diskIndex(0), 1);
    EXPECT_EQ(hostPath("A:\\STATUS.QRY"), d2.path("STATUS.QRY"));
    pc::machine().diskIndex[0] = 0;
}

TEST(DiskSets, VolumeLabels) {
    dostest::Tree a, c;
    std::string drives = "A=" + a.tmp.path + ",label=issue 12;C=" + c.tmp.path + ",label=averyverylongname";
    ASSERT_TRUE(configure(drives.c_str(), "A:\\"));
    EXPECT_EQ(volumeLabel(0), "ISSUE 12");
    EXPECT_EQ(volumeLabel(2), "AVERYVERYLO");   // eleven at most
    EXPECT_EQ(volumeLabel(1), "");
    EXPECT_EQ(dostest::join(dostest::findAll("C:\\*.*", ATTR_VOLUME)), "AVERYVER.YLO");
}
