// pcdemo: shows what the virtual PC can do. F2 or Tab switches between the
// text page and the picture, F3 runs a second, line-writing program on the
// same screen (the hand-over a launcher does between the programs of a
// chain), Esc leaves. "/SPIN" waits the way many DOS programs do, checking
// the keyboard and the mouse in a loop without ever calling the layer's
// wait (bench/idle_cpu.sh measures both ways). "/LINES" is that second
// program.
#include <memory>
#include <string_view>

#include "demo/picture.h"
#include "pc/bios.h"
#include "pc/console.h"
#include "pc/host/host.h"
#include "pc/host_options.h"
#include "pc/mouse.h"
#include "pc/pc.h"

namespace {

uint8_t gStartMode = 3;

void restoreMode() { pc::bios::setVideoMode(gStartMode); }

bool isSwitch(std::string_view a, std::string_view name) {
    if (a.size() != name.size() + 1 || a[0] != '/') return false;
    for (size_t i = 0; i < name.size(); ++i)
        if ((a[i + 1] | 0x20) != name[i]) return false;
    return true;
}

// The second program: it writes lines like any utility and waits for a key.
int runLines() {
    pc::console::write("\r\nA second program, started by pcdemo on the same screen.\r\n");
    pc::console::write("It writes its lines through DOS standard output, as a utility would.\r\n");
    pc::console::write("Press a key to go back.\r\n");
    pc::bios::keyRead();
    return 0;
}

}  // namespace

const pc::HostHelp HELP{"pcdemo",
    "Usage: pcdemo [/SPIN]\n"
    "A tour of Pellavon's virtual PC: F2 or Tab switches between the text page\n"
    "and the picture, F3 runs a second program on the same screen, Esc leaves.\n"
    "/SPIN waits by polling the keyboard and the mouse in a loop.\n"
    "\n"
    "  --help, --version\n"};

int main(int argc, char** argv) {
    pc::answerHostOptions(argc, argv, HELP);
    bool spin = false, lines = false;
    for (int i = 1; i < argc; ++i) {
        spin = spin || isSwitch(argv[i], "spin");
        lines = lines || isSwitch(argv[i], "lines");
    }
    // The demo hosts its second program: one machine, one screen for both.
    std::unique_ptr<pc::Host> host;
    if (!lines && !spin) host = pc::Host::create("pcdemo");
    pc::boot("pcdemo");
    if (lines) return runLines();
    gStartMode = pc::bios::videoMode();
    bool mono = gStartMode == 7;
    pc::addExitProc(restoreMode);
    // A screen of our own, not lines on the console.
    pc::bios::setVideoMode(mono ? 7 : 3);

    uint16_t buttons = 0;
    bool mouse = pc::mouse::vectorSet() && pc::mouse::vectorFirstByte() != 0xCF && pc::mouse::reset(buttons) == 0xFFFF;
    if (mouse) pc::mouse::show();

    bool picture = false;
    demo::InputShown shown;
    if (mouse) pc::mouse::state(shown.buttons, shown.mouseX, shown.mouseY);
    demo::drawTextPage(mono);
    demo::drawTextInput(shown, mono);
    for (;;) {
        bool changed = false;
        uint16_t word;
        if (pc::bios::keyPeek(word)) {
            word = pc::bios::keyRead();
            shown.key = word;
            changed = true;
            if (word == 0x011B) break;
            if (word == 0x3D00 && host && !picture) {
                if (mouse) pc::mouse::hide();
                host->run({"/proc/self/exe", "/LINES"});
                pc::bios::setVideoMode(mono ? 7 : 3);
                demo::drawTextPage(mono);
                if (mouse) {
                    pc::mouse::reset(buttons);
                    pc::mouse::show();
                }
            }
            if (word == 0x3C00 || word == 0x0F09) {
                picture = !picture;
                if (mouse) pc::mouse::hide();
                if (picture && !demo::drawPicture()) picture = false;
                if (!picture) {
                    pc::bios::setVideoMode(mono ? 7 : 3);
                    demo::drawTextPage(mono);
                }
                if (mouse) {
                    // The driver takes the ranges of the new mode.
                    pc::mouse::reset(buttons);
                    pc::mouse::show();
                }
            }
        }
        if (changed) {
            if (picture) demo::drawPictureInput(shown);
            else demo::drawTextInput(shown, mono);
            changed = false;
        }
        if (mouse) {
            uint16_t b;
            int16_t x, y;
            pc::mouse::state(b, x, y);
            if (b != shown.buttons || x != shown.mouseX || y != shown.mouseY) {
                shown.buttons = b;
                shown.mouseX = x;
                shown.mouseY = y;
                changed = true;
            }
        }
        if (changed) {
            if (picture) demo::drawPictureInput(shown);
            else demo::drawTextInput(shown, mono);
        }
        if (!spin) pc::pollWait();
    }
    return 0;
}
