// VIDEZO: the magazine's closing screen. Shows it until a key is pressed
// or a few seconds have passed, then leaves a clean text screen.

#include "closing_screen.h"
#include "pc/bios.h"
#include "pc/clock.h"
#include "pc/host_options.h"
#include "pc/pc.h"
#include "pc/video.h"

namespace {

const pc::HostHelp HELP{"videzo",
    "Usage: videzo\n"
    "The closing screen of the Pellavon issue: shows it until a key is pressed\n"
    "or six seconds have passed, then leaves a clean text screen. It reads the\n"
    "issue's name from the status file in the current folder.\n"
    "\n"
    "  --help, --version\n"};

}  // namespace

int main(int argc, char** argv) {
    pc::answerHostOptions(argc, argv, HELP);
    pc::boot("videzo");
    constexpr unsigned SHOW_SECONDS = 6;
    bool mono = pc::bios::videoMode() == 7;
    pc::bios::setVideoMode(mono ? 7 : 3);
    pc::bios::setCursorShape(0x20, 0);   // no cursor over the picture

    videzo::Screen cells = videzo::composeClosingScreen(videzo::readIssueInfo(), mono);
    uint8_t* text = pc::video::textMemory(mono ? 0xB000 : 0xB800);
    if (text) {
        for (size_t i = 0; i < cells.size(); ++i) {
            text[2 * i] = uint8_t(cells[i] & 0xFF);
            text[2 * i + 1] = uint8_t(cells[i] >> 8);
        }
        pc::displayChanged();
    }

    const uint32_t start = pc::biosTicks();
    const uint32_t wait = uint32_t(SHOW_SECONDS * pc::TICKS_PER_SECOND);
    uint16_t key = 0;
    while (!pc::bios::keyPeek(key) && pc::biosTicks() - start < wait) pc::pollWait();
    if (pc::bios::keyPeek(key)) pc::bios::keyRead();

    pc::bios::setVideoMode(mono ? 7 : 3);
    return 0;
}
