#include "shell/disk/clean_path.h"

#include <gtest/gtest.h>

namespace {

struct CleanCase {
    const char* typed;
    const char* cleaned;
    bool changed;
};

void PrintTo(const CleanCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

class CleanPathTest : public ::testing::TestWithParam<CleanCase> {};

TEST_P(CleanPathTest, CleansAsTheDialogExpects) {
    const CleanCase& c = GetParam();
    pc::String255 path(c.typed);
    EXPECT_EQ(qrx::disk::cleanPath(path), c.changed) << c.typed;
    EXPECT_EQ(std::string(path.view()), c.cleaned) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CleanPathTest,
    ::testing::Values(
        CleanCase{"", "", false},
        CleanCase{"C:\\QRX\\12", "C:\\QRX\\12\\", false},        // only the final backslash added
        CleanCase{"C:\\QRX\\12\\", "C:\\QRX\\12\\", false},
        CleanCase{"C:", "C:\\", false},
        CleanCase{"C:FOO", "C:FOO\\", false},
        CleanCase{"QRX", "QRX\\", false},
        CleanCase{"\\", "\\", false},
        CleanCase{"A:\\GAMES.DIR", "A:\\GAMESDIR\\", true},      // a dot goes
        CleanCase{"B:\\MY GAMES", "B:\\MYGAMES\\", true},
        CleanCase{"C:\\a?b", "C:\\ab\\", true},
        CleanCase{"C:\\DIR*", "C:\\DIR\\", true},                 // just before the final backslash
        CleanCase{"C:\\\\QRX", "C:\\QRX\\", true},                // two backslashes become one
        CleanCase{"C:\\QRX\\\\\\12", "C:\\QRX\\12\\", true},      // three too
        CleanCase{"C:\\DIR\\\\", "C:\\DIR\\", true},
        CleanCase{"C:\\A.\\B", "C:\\A\\B\\", true},
        CleanCase{"C:\\.\\B", "C:\\B\\", true},                   // deletion leaves \\ behind: stepped back
        CleanCase{"C:\\<|>\\B", "C:\\B\\", true},
        CleanCase{"*QRX", "QRX\\", true},                         // no drive: position 1 is walked
        CleanCase{"x:y:z", "x:yz\\", true},                       // only the drive's colon is kept
        CleanCase{";:", ";:", true}));                            // bad drive letter: start position goes

}  // namespace
