// The page banner's title as the reader sees it: its letters end where the
// issue builder measures them (titleInkRight), so the builder's word about
// a title that runs past the banner holds to the pixel.
#include <gtest/gtest.h>

#include <algorithm>

#include "pixels_env.h"
#include "shell/reader/line_store.h"
#include "shell/reader/pager.h"
#include "shell/reader/pager_pixels.h"
#include "shell/screen/display.h"

using namespace pixelstest;
namespace rd = qrx::reader;

namespace {

struct BannerTitleTest : PixelsTest {
    void SetUp() override {
        PixelsTest::SetUp();
        copySampleIssue();
        readIssue();
    }
    // The title screen of an article of that title (without pictures of
    // its own: drawn in the back page, and shown).
    std::vector<uint8_t> titleScreen(const char* title) {
        rd::lineStore.title = title;
        rd::pagerOps->runTitleScreen();
        qrx::screen::showBackPage();
        return frontPage();
    }
};

}  // namespace

TEST_F(BannerTitleTest, TheLettersEndWhereTheBuilderMeasuresThem) {
    const std::vector<uint8_t> untitled = titleScreen("");
    // Narrow and wide letters, spaced out and not, on the banner and past
    // its end (x 415) but short of the window's edge, where a title is cut.
    for (const char* title : {"A", "WWW", "THE YEAR IN PICTURES", "TEN YEARS OF LETTERS",
                              "REVIEWS OF THE WHOLE SEASONS I"}) {
        const std::vector<uint8_t> shown = titleScreen(title);
        int right = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < W; ++x)
                if (shown[size_t(y) * W + x] != untitled[size_t(y) * W + x]) right = std::max(right, x);
        EXPECT_EQ(right, rd::titleInkRight(title)) << title;
    }
}
