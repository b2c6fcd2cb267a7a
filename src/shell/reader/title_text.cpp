// The opening screen of the text shell: the publisher's name and the
// magazine's title appear letter by letter; a key skips the pauses.
#include "shell/reader/title_text.h"

#include <cstring>
#include <string_view>

#include "pc/clock.h"
#include "pc/pc.h"
#include "shell/issue/magazine.h"
#include "shell/ui/box.h"
#include "shell/screen/input.h"
#include "shell/screen/text_screen.h"

namespace qrx::reader {

namespace sc = qrx::screen;
using issue::MAGAZINE_TITLE;
using issue::PUBLISHER_POSSESSIVE;
using ui::showScreen;

namespace {

using TitleRun = TitlePause;

void drawLetter(int row, int column, uint8_t attr, char ch) {
    sc::writeAt(row, column, attr, std::string_view(&ch, 1));
}

// The title's rows and colours: two letters on the first row, the third
// bright, then a row in blue and the rest in yellow. Kept quirk
// (docs/quirks.md): the rows make a staircase.
void drawTitle(TitleRun* run) {
    std::string_view title = MAGAZINE_TITLE;
    int len = int(title.size());
    int row = 11;
    uint8_t attr = 13;
    for (int i = 1; i <= len; ++i) {
        uint8_t a = attr;
        if (i == 3) {
            a = 15;
        }
        drawLetter(row, titleLetterColumn(i, len), a, title[size_t(i - 1)]);
        if (i == 3) {
            ++row;
            attr = 9;
        } else if (i == 7) {
            ++row;
            attr = 14;
        }
        if (run) {
            ui::showScreen();
            run->pause(180);
        }
    }
}

void showTitleScreenText() {
    sc::clickModes.anyClickMode = true;
    TitleRun run;
    sc::fillRect(1, 1, 25, 80, 0x07, ' ');
    showScreen();

    std::string_view name = PUBLISHER_POSSESSIVE;
    int len = int(name.size());
    for (int i = 1; i <= len; ++i) {
        drawLetter(2, titleLetterColumn(i, len), 14, name[size_t(i - 1)]);
        showScreen();
        run.pause(180);
    }
    if (!run.keyPressed) drawTitle(&run);
    drawTitle(nullptr);
    showScreen();
    run.pause(240);

    const std::string_view prompt = "Press any key.";
    uint8_t attr = 8;
    while (!run.keyPressed) {
        sc::writeCentred(24, 1, 81, attr, prompt);
        showScreen();
        run.pause(60);
        attr = attr == 15 ? 8 : uint8_t(attr + 1);
    }
    sc::writeCentred(24, 1, 81, 15, prompt);
    showScreen();
    sc::flushInput();
    // Clicks choose things again once the title has gone.
    sc::clickModes.anyClickMode = false;
}

void loadStandardPicturesText() {
    sc::ClickZones& z = sc::clickZones;
    z.bannerZone = sc::HotZone{56, 1, 80, 4};
    z.escapeZone = sc::HotZone{56, 5, 80, 25};
    z.arrows[1] = sc::HotZone{18, 22, 22, 22};
    z.arrows[2] = sc::HotZone{30, 22, 37, 22};
}

}  // namespace

int titleLetterColumn(int i, int length) { return 4 * i + (40 - 2 * length - 1); }

constinit const TitleOps TITLE_TEXT{
    .showTitleScreen = &showTitleScreenText,
    .loadStandardPictures = &loadStandardPicturesText,
};

}  // namespace qrx::reader
