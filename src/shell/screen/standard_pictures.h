// The shell's own pictures (STANDARD.QRX group 1: masthead, pointers,
// logo, buttons, page arrows, the label picture) and the issue's picture
// groups (ISSUEIMG.QRX), found by name and loaded by index. The menu, the
// pager and the title screen draw from here; a picture that could not be
// had is nullptr and its place stays blank.
#pragma once
#include <cstdint>
#include <string_view>

#include "shell/screen/picture_library.h"

namespace qrx::screen {

constexpr const char STANDARD_LIBRARY[] = "STANDARD.QRX";
constexpr const char ISSUE_PICTURE_LIBRARY[] = "ISSUEIMG.QRX";

// Pictures of STANDARD.QRX group 1, by number.
enum StandardPicture : uint8_t {
    STD_MASTHEAD = 1,
    STD_POINTER = 2,          // masked
    STD_POINTER_ARTICLE = 3,  // masked, while an article is open
    STD_LOGO = 4,
    STD_FIRST_BUTTON = 5,     // 5..11: Run, Print, Copy, Quit, Help, Install, Menu
    STD_BACK = 12,
    STD_FORWARD = 13,
    STD_LABEL = 14,
};
constexpr int STANDARD_PICTURE_COUNT = 14;
constexpr int16_t MASTHEAD_X = 439;
constexpr int16_t LABEL_PICTURE_X = 220, LABEL_PICTURE_Y = 2;
constexpr int16_t BACK_X = 165, FORWARD_X = 249, ARROWS_Y = 308;
constexpr int16_t ARROW_CLICK_WIDTH = 18;

struct StandardPictures {
    PictureGroup group;
    const uint8_t* pictures[STANDARD_PICTURE_COUNT + 1] = {};   // 1..14; nullptr when missing
    // The screen under the menu pointer (either pointer picture fits).
    uint8_t* pointerSave = nullptr;
    uint32_t pointerSaveSize = 0;
};
extern StandardPictures standardPictures;

// Picture k of group 1, nullptr when it is missing (or k out of range).
const uint8_t* standardPicture(int k);
// Width and height of picture k, 0 when missing.
int16_t standardWidth(int k);
int16_t standardHeight(int k);

// Loads group 1 once (a second call keeps what is loaded), the pointer's
// save buffer, and the click zones of the masthead, the panel below it and
// the two page arrows.
void loadStandardPictureGroup();
// Frees what loadStandardPictureGroup took (start values again).
void releaseStandardPictures();
// The click zones of the standard pictures as loaded.
void setStandardZones();

// ISSUEIMG.QRX: the 1-based index of the first group named `name`, 0 when
// there is none; and group `index` loaded into `group` (the number of
// pictures, 0 for index 0 or below, a missing or damaged group, or no
// memory).
uint16_t findIssueGroup(std::string_view name);
uint16_t loadIssueGroup(int index, PictureGroup& group);

}  // namespace qrx::screen
