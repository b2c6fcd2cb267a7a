// The graphics script player: reads the "SG"/"AG" block of an article into
// the placed pictures of its title screen and the animation channels
// (screen/animation.h), loading the picture groups it names from the
// issue's picture library.
//
// Script block, line by line:
//   SG                 static part (optional): a group name, then one
//   <group>            placement line per picture (x y pairs; picture k of
//   10 20 30 40        the group goes on the k-th line counted from 2,
//   DELAYICON          picture 1 is the logo), DELAYICON in any case;
//   AG                 the animated part: a group name, then one channel
//   <group>            line per channel, in the order they run, ended by
//   T#1-3 5 100 50 4   an empty line. The line after that empty line goes
//   <empty>            back to the article loader.
//
// How the title screen uses it (one article's pictures at a time):
//   0. initScriptPlayer() at start-up, after the display is decided.
//   1. The article loader meets "SG"/"AG" in the graphics shell and calls
//      readGraphicsScript (initScriptPlayer installs it with
//      reader::setScriptBlockReader); it frees the previous article's
//      pictures first.
//   2. runTitleScreen: if scriptGavePictures(), draw scriptPlayer.placed
//      1..placedCount (PlanarImages, putImage copy) and the logo
//      placed[0] (picture nullptr = the standard logo) unless delayLogo,
//      set the palette from scriptPlayer.picturePalette, then
//      runTitleAnimation(): it returns the key that cut the animation
//      short, 0 when it played to its end; then the delayed logo.
//   3. Reopening the same article: restoreSavedChannels() puts the channel
//      table back as read, with every background empty, so it plays again.
//   4. Another article, or a message box short of memory: releasePictures
//      calls releaseScriptPictures(), which frees the groups, the
//      background buffers and the saved table.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/pstring.h"
#include "shell/issue/line_source.h"
#include "shell/screen/animation.h"
#include "shell/screen/picture_library.h"

namespace qrx::menu {

constexpr int MAX_PLACED = 60;             // placed pictures 1..60 besides the logo
constexpr int16_t STANDARD_LOGO_X = 45, STANDARD_LOGO_Y = 16;
constexpr int16_t SCRIPT_LOGO_Y = 17;      // a script's own logo sits a pixel lower
constexpr const char ISSUE_LIBRARY[] = "ISSUEIMG.QRX";

struct PlacedPicture {
    int16_t x = 0, y = 0;
    const uint8_t* picture = nullptr;   // into a loaded group; for the logo nullptr = standard
};

// What the tables could not hold, counted while a block is read (the issue
// builder reports them).
struct ScriptDrops {
    int channels = 0;      // channel lines past the 60th
    int unknownKinds = 0;  // channel lines whose kind letter is none of TLSBCRWP
    int frames = 0;        // frame numbers past the 16th of a line
    int images = 0;        // pictures of the animation group past the 60th
    int placed = 0;        // placements past the 60th
};

// Where the groups come from: ISSUEIMG.QRX through the picture library in
// the shell; a table of groups held in memory in the tests.
struct ScriptLibrary {
    uint16_t (*findGroup)(std::string_view name) = nullptr;   // 1-based, 0 absent
    // Number of images loaded into the (empty) group, 0 when nothing was.
    uint16_t (*loadGroup)(uint16_t index, screen::PictureGroup& group) = nullptr;
    void (*freeGroup)(screen::PictureGroup& group) = nullptr;
    // Image k (1-based) of a loaded group, nullptr out of range; the masked
    // form also has room for the fifth plane.
    uint8_t* (*image)(const screen::PictureGroup& group, uint16_t k) = nullptr;
    uint8_t* (*maskedImage)(const screen::PictureGroup& group, uint16_t k) = nullptr;
};
// ISSUEIMG.QRX of the current directory.
ScriptLibrary issueLibrary();

struct ScriptPlayerState {
    ScriptLibrary library;
    PlacedPicture placed[MAX_PLACED + 1];   // 0 the logo, 1..placedCount
    int16_t placedCount = 0;
    bool delayLogo = false;
    screen::PictureGroup staticGroup;
    screen::PictureGroup animationGroup;
    // Colours 0-7 come from the groups loaded here; 8-15 and the border
    // are fixed.
    uint8_t picturePalette[17] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x14,
                                  0x26, 0x36, 0x18, 0x03, 0x1B, 0x07, 0x3F, 0x00};
    // The channel table as read, for reopening the article.
    uint8_t* savedChannels = nullptr;
    uint32_t savedChannelsSize = 0;
    bool ok = true;   // false: a group or a buffer could not be had
    ScriptDrops dropped;
};
extern ScriptPlayerState scriptPlayer;

// Start-up, once the display is decided: empty state, the issue's
// library, the channels drawing with the graphics layer, the skip flag
// clear, and (graphics shell only) the reader installed with the article
// loader. Again after a fallback to the text shell, to take it out.
void initScriptPlayer();

// Reads the block whose opening line ("SG" or "AG", any case) is in
// `current`; returns with the line after the block in `current`.
void readGraphicsScript(issue::LineSource& src, pc::String255& current);

// The number readers, each consuming what it read from the front of line.
// An unsigned number: non-digits skipped, then the run of digits (0 when
// none is left).
uint16_t readUnsigned(pc::String255& line);
// A pair: false (x, y untouched) on an empty line; otherwise x from the
// next run of "+-0123456789" (0 when malformed), and y the same when
// anything is left, else y keeps its value.
bool readPair(pc::String255& line, int16_t& x, int16_t& y);

// Parses a channel line into channel c (1..60). A line starting "SIMUL"
// is replaced by the next line of src. False when the kind letter is
// unknown: the channel is left empty.
bool parseChannelLine(int c, pc::String255 line, issue::LineSource& src);

// Whether the script gave the article a title screen of its own.
bool scriptGavePictures();
// Runs the channels; the key that cut them short, or 0.
screen::KeyCode runTitleAnimation();
// The channel table back as read, every background empty; false when no
// saved table is held (the article must then be read again).
bool restoreSavedChannels();
// Frees the groups, the channels' buffers and the saved table; no placed
// pictures and no channels afterwards, the standard logo at (45, 16), the
// logo not delayed. Due whenever another article is loaded (an article
// without a script would otherwise show the last one's pictures).
void releaseScriptPictures();

}  // namespace qrx::menu
