// The picture libraries the build packs from the PNG sources: the groups
// the shell and the articles' graphics scripts look for, pictures that fit
// the places the screens give them, and both libraries on every disk.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mkissue/issue_model.h"
#include "mkissue/issue_text.h"
#include "support/run.h"

namespace {

using testsupport::readFile;
using testsupport::runProgram;

const std::string BUILD = std::string(PELLAVON_BIN_DIR) + "/..";
const std::string DISK = BUILD + "/issue/disk";

struct Listed {
    std::string name;
    int images = 0;
};

// The groups of a library as `qrxpic list` prints them, in order.
std::vector<Listed> listGroups(const std::string& library) {
    testsupport::RunResult r = runProgram("qrxpic", {"list", library}, {});
    EXPECT_EQ(r.exitCode, 0) << library << ": " << r.err;
    std::vector<Listed> groups;
    size_t from = 0;
    while (from < r.out.size()) {
        size_t end = r.out.find('\n', from);
        if (end == std::string::npos) end = r.out.size();
        std::string line = r.out.substr(from, end - from);
        from = end + 1;
        int index = 0, images = 0;
        char name[32] = {};
        if (std::sscanf(line.c_str(), "%d %23s %d images", &index, name, &images) == 3) {
            EXPECT_EQ(index, int(groups.size()) + 1) << line;
            groups.push_back({name, images});
        }
    }
    return groups;
}

const Listed* findGroup(const std::vector<Listed>& groups, const std::string& name) {
    for (const Listed& g : groups)
        if (g.name == name) return &g;
    return nullptr;
}

// Width, height and whether it is a masked image (it has transparency) of
// a picture unpacked by qrxpic.
struct PngFacts {
    int width = 0, height = 0;
    bool masked = false;
};
PngFacts pngFacts(const std::string& path) {
    std::string b = readFile(path);
    PngFacts f;
    if (b.size() < 24 || b.compare(12, 4, "IHDR") != 0) return f;
    auto be32 = [&](size_t at) {
        return int(uint8_t(b[at])) << 24 | int(uint8_t(b[at + 1])) << 16 | int(uint8_t(b[at + 2])) << 8 |
               int(uint8_t(b[at + 3]));
    };
    f.width = be32(16);
    f.height = be32(20);
    f.masked = b.find("tRNS") != std::string::npos;
    return f;
}

TEST(PictureLibraries, StandardHoldsTheShellsGroups) {
    std::vector<Listed> g = listGroups(DISK + "/STANDARD.QRX");
    ASSERT_EQ(g.size(), 4u);
    EXPECT_EQ(g[0].images, 14) << "masthead, two pointers, logo, seven buttons, Back, Forward, label picture";
    EXPECT_GE(g[1].images, 1);
    EXPECT_EQ(g[2].images, 11) << "ten pictures in a row and the last one of the title screen";
    EXPECT_EQ(g[3].images, 4) << "the slide, its mask, and the two pictures it ends with";
}

// Each picture of the shell's group against the place the screens give it.
TEST(PictureLibraries, ShellPicturesFitTheirPlaces) {
    testsupport::TempDir dir;
    ASSERT_EQ(runProgram("qrxpic", {"unpack", DISK + "/STANDARD.QRX", dir.path}, {}).exitCode, 0);
    struct Place {
        int picture;
        const char* what;
        int maxWidth, maxHeight;
        bool masked;
    };
    const Place places[] = {
        {1, "masthead at (439, 0): to the right edge, above the first entry at y = 64", 201, 64, false},
        {2, "menu pointer, drawn over the column's edge", 40, 24, true},
        {3, "article pointer", 40, 24, true},
        {4, "default logo at (45, 16), left of the title", 70, 45, false},
        {12, "Back at (165, 308), above the buttons at y = 329", 60, 21, false},
        {13, "Forward at (249, 308)", 90, 21, false},
        {14, "label picture at (220, 2), above the window at y = 12", 216, 10, false},
    };
    for (const Place& p : places) {
        PngFacts f = pngFacts(dir / ("1-" + std::to_string(p.picture) + ".png"));
        EXPECT_GT(f.width, 0) << p.what;
        EXPECT_LE(f.width, p.maxWidth) << p.what;
        EXPECT_LE(f.height, p.maxHeight) << p.what;
        EXPECT_EQ(f.masked, p.masked) << p.what;
    }
    EXPECT_EQ(pngFacts(dir / "1-1.png").width, 201) << "the masthead spans the right-hand panel";
    // The seven buttons share one size that fits a 67-pixel zone from
    // y = 329 to the bottom of the screen, and cover the dimmed area.
    PngFacts run = pngFacts(dir / "1-5.png");
    for (int k = 5; k <= 11; ++k) {
        PngFacts f = pngFacts(dir / ("1-" + std::to_string(k) + ".png"));
        EXPECT_EQ(f.width, run.width) << "button " << k;
        EXPECT_EQ(f.height, run.height) << "button " << k;
        EXPECT_FALSE(f.masked) << "button " << k;
    }
    EXPECT_GE(run.width, 63);
    EXPECT_LE(run.width, 67);
    EXPECT_GE(run.height, 17);
    EXPECT_LE(run.height, 21);
    // The indicator sits between Back's right edge and x = 248.
    EXPECT_LE(165 + pngFacts(dir / "1-12.png").width, 248 - 30);
    // The title row: pictures 60 pixels apart from x = 40.
    for (int k = 1; k <= 10; ++k) EXPECT_LE(pngFacts(dir / ("3-" + std::to_string(k) + ".png")).width, 60) << k;
    // The slide's mask reaches past every frame it cuts (16 x 19 - 8 in).
    EXPECT_GE(pngFacts(dir / "4-2.png").width, 16 * 19 - 8 + pngFacts(dir / "4-1.png").width);
    EXPECT_GE(pngFacts(dir / "4-2.png").height, pngFacts(dir / "4-1.png").height);
}

// The menu's group has a picture for each top-level entry, and every group
// and picture an article's graphics script names is in the library, of the
// kind its channel draws: sprites masked, a counter's digits plain.
TEST(PictureLibraries, IssueHoldsWhatTheMenuAndScriptsName) {
    std::vector<Listed> g = listGroups(DISK + "/ISSUEIMG.QRX");
    ASSERT_FALSE(g.empty());
    testsupport::TempDir unpacked;
    ASSERT_EQ(runProgram("qrxpic", {"unpack", DISK + "/ISSUEIMG.QRX", unpacked.path}, {}).exitCode, 0);
    auto masked = [&](const Listed* group, int picture) {
        int index = int(group - g.data()) + 1;
        return pngFacts(unpacked / (std::to_string(index) + "-" + std::to_string(picture) + ".png")).masked;
    };
    mkissue::Issue issue;
    mkissue::Diagnostics diag;
    mkissue::loadIssue(testsupport::sourcePath("assets/issue"), {}, issue, diag);
    ASSERT_GT(issue.topLevelCount, 0);
    EXPECT_EQ(g[0].images, issue.topLevelCount) << "group 1: one picture per top-level entry";

    int scripts = 0;
    std::string kinds;
    for (const mkissue::IssueFile& f : issue.files) {
        if (!f.text) continue;
        std::vector<std::string> lines = mkissue::splitLines(f.bytes);
        for (size_t n = 1; n < lines.size(); ++n) {
            std::string opening = lines[n];
            for (char& c : opening) c = char(std::toupper(uint8_t(c)));
            if (opening != "SG" && opening != "AG") continue;
            ++scripts;
            bool animated = opening == "AG";
            const Listed* group = nullptr;
            int placements = 0;
            for (size_t k = n + 1; k < lines.size() && !lines[k].empty(); ++k) {
                std::string l = lines[k], up = l;
                for (char& c : up) c = char(std::toupper(uint8_t(c)));
                if (!group) {
                    group = findGroup(g, l);
                    EXPECT_NE(group, nullptr) << f.dosName << ": no group " << l;
                    if (!group) break;
                } else if (!animated && up == "AG") {
                    animated = true;
                    group = nullptr;
                } else if (!animated && up != "DELAYICON") {
                    ++placements;
                    EXPECT_LE(placements + 1, group->images) << f.dosName << ": placement line " << l;
                } else if (animated && l.rfind("SIMUL", 0) != 0) {
                    kinds += char(std::toupper(uint8_t(l[0])));
                    // Every frame number stands for a picture of the group.
                    for (size_t at = l.find('#'); at != std::string::npos; at = l.find('#', at + 1)) {
                        int from = 0, to = 0;
                        int got = std::sscanf(l.c_str() + at, "#%d-%d", &from, &to);
                        if (got < 2) to = from;
                        EXPECT_GE(from, 1) << f.dosName << ": " << l;
                        EXPECT_LE(to, group->images) << f.dosName << ": " << l;
                        char kind = char(std::toupper(uint8_t(l[0])));
                        bool sprite = std::strchr("TLSB", kind) != nullptr;
                        for (int p = from; p <= to && p <= group->images && (sprite || kind == 'C'); ++p)
                            EXPECT_EQ(masked(group, p), sprite) << f.dosName << ": picture " << p << " of " << l;
                    }
                }
                n = k;
            }
        }
    }
    EXPECT_GE(scripts, 3);
    for (char kind : std::string("TLSBCRWP")) EXPECT_NE(kinds.find(kind), std::string::npos) << kind;
}

// The shell reads its pictures from whatever disk is in the drive.
TEST(PictureLibraries, EveryDiskCarriesBothLibraries) {
    std::vector<std::string> disks = {DISK};
    for (int d = 1; testsupport::fileExists(BUILD + "/issue/360k/DISK" + std::to_string(d) + "/STATUS.QRY"); ++d)
        disks.push_back(BUILD + "/issue/360k/DISK" + std::to_string(d));
    ASSERT_GE(disks.size(), 3u) << "the one-disk layout and at least two 360 KB disks";
    // The shell's library as the build packed it; the issue's as the builder did.
    for (const char* name : {"STANDARD.QRX", "ISSUEIMG.QRX"}) {
        std::string packed = readFile(std::string(name) == "STANDARD.QRX" ? BUILD + "/pictures/" + name
                                                                          : DISK + "/" + name);
        ASSERT_FALSE(packed.empty()) << name;
        for (const std::string& d : disks) EXPECT_EQ(readFile(d + "/" + name), packed) << d << "/" << name;
    }
}

}  // namespace
