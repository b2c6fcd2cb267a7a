// A headless VGA running the graphics shell's screens in mode 10h: drive C
// holds the issue a test puts there (the built sample issue, or a small
// fixture with pictures of the test's own), and the pixels are read back
// from the front page.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "support/picture_files.h"
#include "support/run.h"
#include "support/shell_machine.h"

namespace pixelstest {

constexpr int W = 640, H = 350;

testsupport::TempDir& driveC();
// The built sample issue's files onto drive C (replacing what was there).
void copySampleIssue();
// An ISSUEIMG.QRX or STANDARD.QRX on drive C from groups of images.
using Group = testsupport::LibraryGroup;
void writeLibrary(const std::string& file, const std::vector<Group>& groups);
using testsupport::solidImage;

// Colour number of a pixel of the front page, and the page whole.
int pixel(int x, int y);
std::vector<uint8_t> frontPage();
// Writes the front page as NAME.png into PELLAVON_LOOK (when set), to look at.
void look(const std::string& name);

using testsupport::onEachTick;
using testsupport::typeKeys;

// Each test: the shell back at its start values with the pixels set in,
// mode 10h drawing in the back page, STATUS.QRY read, the issue's menu and
// the standard pictures read from drive C.
struct PixelsTest : ::testing::Test {
    void SetUp() override;
    void TearDown() override;
    // Reads the menu and pictures of what is on drive C now.
    void readIssue();
};

}  // namespace pixelstest
