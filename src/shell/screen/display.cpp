/*
 * Works out which display adapter the machine has, sets video modes and moves whole pages between
 * the two halves of mode 10h video memory. detectDisplay fills the shared display state from BIOS
 * answers, free memory and the command line, with classifyDisplay applying the rules;
 * enterShellDisplay then acts on the resulting class and may lower it. Both change modes through
 * setVideoMode, which keeps the drawing geometry in step with the hardware. detectDisplay has to
 * come first, because it resets the whole state and records the mode that restoreStartMode later
 * sets again.
 */
#include "shell/screen/display.h"

#include <string_view>

#include "pc/bios.h"
#include "pc/memory.h"
#include "pc/pc.h"
#include "pc/video.h"
#include "shell/screen/fonts.h"
#include "shell/screen/helpers.h"
#include "shell/screen/input.h"
#include "shell/screen/text_screen.h"

namespace qrx::screen {

DisplayState display;

uint8_t shellPalette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x14,
                            0x26, 0x36, 0x18, 0x03, 0x1B, 0x07, 0x3F, 0x00};

// Each row gives yMax before xMax, the reverse of the x, y order used in Rect16.
const GraphicsModeInfo GRAPHICS_MODE_TABLE[GRAPHICS_MODES] = {
    {0x04, 3, 80, 199, 319, 0xB800},   {0x06, 1, 80, 199, 639, 0xB800},
    {0x0D, 15, 40, 199, 319, 0xA000},  {0x0E, 15, 80, 199, 639, 0xA000},
    {0x10, 15, 80, 349, 639, 0xA000},  {0x11, 1, 80, 479, 639, 0xA000},
    {0x12, 15, 80, 479, 639, 0xA000},  {0x13, 255, 320, 199, 319, 0xA000},
};

namespace {

DisplayFallbackHook fallbackHook = nullptr;
bool exitChained = false;

bool contains(std::string_view s, std::string_view what) { return s.find(what) != s.npos; }

// Copies one page of mode 10h onto the other through the latches: in write
// mode 1 each read loads all four planes and each write stores them, so
// one pass moves the whole page.
void copyPage(uint16_t from, uint16_t to) {
    // All four planes must be enabled, or the latch writes would leave some planes of the target
    // page unchanged.
    pc::video::outSequencer(pc::video::SEQ_MAP_MASK, 0x0F);
    pc::video::outGraphics(pc::video::GC_MODE, pc::video::GC_WRITE_LATCHES);
    pc::video::planarCopy(to, from, PAGE_BYTES);
    // Back to ordinary writes: in write mode 1 later drawing would store stale latches instead of
    // its own data.
    pc::video::outGraphics(pc::video::GC_MODE, pc::video::GC_WRITE_DATA);
    pc::displayChanged();
}

}  // namespace

const GraphicsModeInfo* graphicsModeInfo(uint8_t mode) {
    // Modes 4 and 5 share one geometry, so display.graphicsMode becomes 4 while the BIOS is still
    // asked for 5.
    if (mode == 5) mode = 4;
    for (const auto& row : GRAPHICS_MODE_TABLE)
        if (row.mode == mode) return &row;
    return nullptr;
}

// Later rules override earlier ones: hardware first, then free memory, then the switches in
// command-line order. An EGA BIOS without the combination call gives class 4 with memory code 3,
// but class 2 with code 1.
void classifyDisplay(DisplayState& d, const DisplayProbe& probe, const pc::String255* params,
                     int count) {
    d.ega256k = false;
    if (probe.biosModeByte == 7) {
        d.adapterClass = ADAPTER_MONO;
        d.monoAttributes = true;
    } else {
        d.adapterClass = ADAPTER_CGA;
        d.monoAttributes = false;
        if (probe.combinationSupported &&
            (probe.activeDisplayCode == 0x0B || probe.activeDisplayCode == 0x0C))
            d.adapterClass = ADAPTER_MCGA;
        if (probe.egaBios) {
            d.ega256k = probe.egaMemoryCode == 3;
            d.adapterClass = probe.combinationSupported ? ADAPTER_VGA : ADAPTER_EGA;
        }
        if (d.adapterClass == ADAPTER_EGA && !d.ega256k) d.adapterClass = ADAPTER_CGA;
    }
    // This comes before the switches, so /V or /E still selects class 4 when memory is short.
    if (probe.freeMemory < GRAPHICS_MEMORY_NEEDED && !d.monoAttributes) d.adapterClass = ADAPTER_CGA;

    // Kept quirk (docs/quirks.md): substring tests in this order, so "/CM"
    // is also "/C" and "/V" gives class 4.
    for (int i = 0; i < count; ++i) {
        pc::String255 p = upperCopy(params[i].view().substr(0, 20));
        if (p.empty() || p[0] != '/') continue;
        std::string_view s = p.view();
        // Once monoAttributes is set, /C has no effect: "/CM" followed by "/C" keeps the
        // monochrome attributes.
        if (contains(s, "/C") && !d.monoAttributes) d.adapterClass = ADAPTER_CGA;
        if (contains(s, "/CM") && !d.monoAttributes) d.monoAttributes = true;
        if (contains(s, "/M")) d.monoAttributes = true;
        if (contains(s, "/H")) d.adapterClass = ADAPTER_MONO;
        if (contains(s, "/V")) d.adapterClass = ADAPTER_EGA;
        if (contains(s, "/E")) d.adapterClass = ADAPTER_EGA;
    }
}

void detectDisplay() {
    display = DisplayState{};
    // Saved before any mode change, since this is the mode put back on exit.
    display.startVideoMode = pc::bios::videoMode();
    if (display.startVideoMode != 3) setVideoMode(3, 0xFF);
    // The graphics layer knows its three built-in fonts and starts with the
    // body font.
    registerFonts();
    // The mode change above may already have picked FONT_8X14 in place of FONT_NONE; this replaces
    // it, and later mode changes keep it.
    display.currentFont = FONT_TEXT12;

    DisplayProbe probe;
    probe.biosModeByte = pc::bios::bdaByte(0x49);
    uint8_t al = 0, bl = 0, bh = 0;
    pc::bios::displayCombination(al, bl, bh);
    probe.combinationSupported = al == 0x1A;
    probe.activeDisplayCode = bl;
    // The call overwrites its inputs: ebl goes in as the subfunction number and comes back as the
    // memory code.
    uint8_t ebh = 0xFF, ebl = 0x10, ech = 0, ecl = 0;
    pc::bios::egaInformation(ebh, ebl, ech, ecl);
    probe.egaBios = ebh != 0xFF;
    probe.egaMemoryCode = ebl;
    probe.freeMemory = pc::memory::memAvail();

    pc::String255 params[33];
    int count = paramCount() < 32 ? paramCount() : 32;
    for (int i = 1; i <= count; ++i) params[i - 1] = paramStr(i);
    classifyDisplay(display, probe, params, count);
}

void setDisplayFallbackHook(DisplayFallbackHook hook) { fallbackHook = hook; }

void enterShellDisplay() {
    if (display.adapterClass >= ADAPTER_EGA) {
        bool graphicsAccepted = false;
        if (pixelsSetBuilt) {
            setVideoMode(0x10, 0xFF);
            // A BIOS can ignore a mode it lacks, so the mode is read back instead of assumed.
            graphicsAccepted = pc::bios::videoMode() == 0x10;
        }
        if (graphicsAccepted) {
            selectBackPage(true);
            pc::bios::setAllPalette(shellPalette);
        } else {
            // Without the graphics mode the shell runs as the colour text
            // shell: its screens and the tick handler switch to cells.
            display.adapterClass = ADAPTER_CGA;
            // The class is already lowered here, so the hook and the tick handler's installation
            // both find a text display.
            setVideoMode(3, 0xFF);
            if (fallbackHook) fallbackHook();
            installTickHook();
        }
    } else {
        setVideoMode(display.startVideoMode, 0xFF);
    }
    // Tested again because the refused graphics mode above may just have lowered the class.
    if (display.adapterClass < ADAPTER_EGA) {
        textScreen.rows = 25;
        textScreen.columns = 80;
    }
}

void setVideoMode(uint8_t mode, uint8_t cgaPalette) {
    if (const GraphicsModeInfo* info = graphicsModeInfo(mode)) {
        display.graphicsMode = info->mode;
        display.colourMask = info->colourMask;
        uint8_t bits = 0;
        // Counts the unbroken low ones of the mask: 15 gives 4 bits per pixel, 255 gives 8.
        for (uint8_t m = info->colourMask; m & 1; m >>= 1) ++bits;
        display.bitsPerPixel = bits;
        display.bytesPerLine = info->bytesPerLine;
        display.clipRect = Rect16{0, 0, info->xMax, info->yMax};
        display.displaySegment = info->segment;
    }
    pc::bios::setVideoMode(mode);
    if (cgaPalette != 0xFF) pc::bios::setCgaPalette(cgaPalette & 3);
    if (display.currentFont == FONT_NONE) display.currentFont = FONT_8X14;
    display.fullScreenRect = display.clipRect;
}

void selectFrontPage(bool copy) {
    display.drawPage = 0;
    if (copy) copyPage(BACK_PAGE, 0);
}

void selectBackPage(bool copy) {
    display.drawPage = BACK_PAGE;
    if (copy) copyPage(0, BACK_PAGE);
}

uint16_t showBackPage() {
    // drawPage stays as it was, so a caller drawing in the back page carries on there after the
    // copy.
    copyPage(BACK_PAGE, 0);
    return display.drawPage;
}

void restoreStartMode() { setVideoMode(display.startVideoMode, 0xFF); }

void chainDisplayExit() {
    if (exitChained) return;
    exitChained = true;
    pc::addExitProc(restoreStartMode);
}

}  // namespace qrx::screen
