#include "shell/screen/standard_pictures.h"

#include "shell/screen/graphics.h"
#include "shell/screen/input.h"
#include "shell/screen/large_block.h"

namespace qrx::screen {

StandardPictures standardPictures;

const uint8_t* standardPicture(int k) {
    if (k < 1 || k > STANDARD_PICTURE_COUNT) return nullptr;
    return standardPictures.pictures[k];
}

int16_t standardWidth(int k) {
    const uint8_t* p = standardPicture(k);
    return p ? int16_t(imageWidth(p)) : int16_t(0);
}

int16_t standardHeight(int k) {
    const uint8_t* p = standardPicture(k);
    return p ? int16_t(imageHeight(p)) : int16_t(0);
}

void setStandardZones() {
    ClickZones& z = clickZones;
    int16_t w = standardWidth(STD_MASTHEAD);
    int16_t right = int16_t(MASTHEAD_X - 1 + w - 1);
    // Without a masthead the panel still takes its clicks up to the edge.
    if (w == 0) right = 639;
    z.bannerZone = w ? HotZone{MASTHEAD_X - 1, 0, right, 63} : HotZone{};
    z.escapeZone = HotZone{MASTHEAD_X - 1, 64, right, display.fullScreenRect.y2};
    z.arrows[1] = HotZone{};
    z.arrows[2] = HotZone{};
    if (int16_t bw = standardWidth(STD_BACK)) {
        int16_t x1 = int16_t(BACK_X + bw - (bw < ARROW_CLICK_WIDTH ? bw : ARROW_CLICK_WIDTH));
        z.arrows[1] = HotZone{x1, ARROWS_Y, int16_t(BACK_X + bw - 1), int16_t(ARROWS_Y + standardHeight(STD_BACK) - 1)};
    }
    if (int16_t fw = standardWidth(STD_FORWARD)) {
        int16_t w18 = fw < ARROW_CLICK_WIDTH ? fw : ARROW_CLICK_WIDTH;
        z.arrows[2] = HotZone{FORWARD_X, ARROWS_Y, int16_t(FORWARD_X + w18 - 1),
                              int16_t(ARROWS_Y + standardHeight(STD_FORWARD) - 1)};
    }
}

void loadStandardPictureGroup() {
    StandardPictures& s = standardPictures;
    if (s.group.imageCount == 0) {
        loadGroup(STANDARD_LIBRARY, 1, s.group);
        for (int k = 1; k <= STANDARD_PICTURE_COUNT; ++k) {
            bool masked = k == STD_POINTER || k == STD_POINTER_ARTICLE;
            s.pictures[k] = masked ? groupMaskedImage(s.group, uint16_t(k)) : groupImage(s.group, uint16_t(k));
        }
    }
    if (!s.pointerSave) {
        // One buffer serves both pointers: the larger of the two.
        uint32_t size = 0;
        for (int k : {STD_POINTER, STD_POINTER_ARTICLE}) {
            int16_t w = standardWidth(k), h = standardHeight(k);
            if (w > 0 && h > 0) {
                uint32_t n = imageSize(0, 0, int16_t(w + 7), int16_t(h - 1));   // room for any byte offset
                if (n > size) size = n;
            }
        }
        allocLarge(s.pointerSave, size);
        s.pointerSaveSize = s.pointerSave ? size : 0;
    }
    setStandardZones();
}

void releaseStandardPictures() {
    StandardPictures& s = standardPictures;
    freeLarge(s.pointerSave, s.pointerSaveSize);
    freeGroup(s.group);
    s = StandardPictures{};
}

uint16_t findIssueGroup(std::string_view name) { return findGroup(ISSUE_PICTURE_LIBRARY, name); }

uint16_t loadIssueGroup(int index, PictureGroup& group) {
    if (index <= 0) {
        freeGroup(group);
        return 0;
    }
    return loadGroup(ISSUE_PICTURE_LIBRARY, uint16_t(index), group);
}

}  // namespace qrx::screen
