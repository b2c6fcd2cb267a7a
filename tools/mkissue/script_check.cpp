/*
 * Reads an article's graphics script and keyword lines against the pictures of a library and adds
 * a warning for each line that would play or show wrongly. libraryFacts reduces the library to
 * names, palettes and picture sizes, and the script checks look groups up in that list.
 * checkScriptLines walks one block from its opening line, hands placements and channel lines to
 * helpers, and returns a palette for checkArticleKeywords to judge the title's contrast with. That
 * palette and the results of findFacts point into the caller's group vector, so the vector must
 * outlive them and stay unchanged.
 */
#include "script_check.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "issue_model.h"
#include "issue_text.h"
#include "pc/cp437.h"
#include "qrxpic/library.h"
#include "shell/menu/script_player.h"
#include "shell/reader/pager_pixels.h"
#include "shell/screen/animation.h"
#include "shell/screen/fonts.h"
#include "shell/screen/graphics.h"
#include "shell/screen/helpers.h"

namespace mkissue {

namespace {

// The title screen: 640 x 350, the menu column right of the article window.
constexpr int SCREEN_W = 640, SCREEN_H = 350, MENU_COLUMN_X = 438;
// The article title's ink, drawn over the banner.
constexpr int TITLE_COLOUR = 10;
// Below this a reader strains to read text on its ground.
constexpr double LEAST_CONTRAST = 3.0;

std::string at(const IssueFile& f, size_t index) { return where(f.origin, int(index) + 1); }
// Script lines are held as CP437 bytes, so they need converting before they go into a message.
std::string shown(const std::string& line) { return pc::cp437ToUtf8(line); }


// Accepts only whole words of decimal digits, with one leading sign if sign is true. An empty word
// or a lone "-" is refused, because no digit is left after the sign: "-12" passes, "-" and "12a"
// do not.
bool isNumber(const std::string& w, bool sign) {
    size_t i = sign && !w.empty() && (w[0] == '-' || w[0] == '+') ? 1 : 0;
    if (i == w.size()) return false;
    for (; i < w.size(); ++i)
        if (w[i] < '0' || w[i] > '9') return false;
    return true;
}

std::string hexColour(uint32_t rgb) {
    // Room for "#", six hex digits and the closing null, which is exactly what a 24-bit colour
    // needs.
    char b[8];
    std::snprintf(b, sizeof b, "#%06X", unsigned(rgb));
    return b;
}

// Relative luminance from 0 (black) to 1 (white). Each 8-bit channel is turned back into linear
// light before weighting, since the stored values are gamma-coded and can't be averaged or
// compared as light.
double luminance(uint32_t rgb) {
    auto channel = [](uint32_t v) {
        double c = double(v & 0xFF) / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(rgb >> 16) + 0.7152 * channel(rgb >> 8) + 0.0722 * channel(rgb);
}

// A placement's picture against the screen and the menu column.
void checkPlace(const IssueFile& article, size_t index, const std::string& line, int x, int y,
                std::pair<int, int> size, int picture, Diagnostics& diag) {
    auto [w, h] = size;
    std::string what = "picture " + std::to_string(picture) + " (" + std::to_string(w) + " x " + std::to_string(h) +
                       ") at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    // The screen edge is tested first, so a picture gets one warning at most. Touching an edge is
    // allowed: 100 pixels wide at x = 338 ends at 438 and passes, while at x = 339 it reaches the
    // menu column.
    if (x < 0 || y < 0 || x + w > SCREEN_W || y + h > SCREEN_H)
        diag.warning(at(article, index), what + " runs off the 640 x 350 screen", shown(line));
    else if (x + w > MENU_COLUMN_X)
        diag.warning(at(article, index), what + " reaches over the menu column, which starts at x = 438",
                     shown(line));
}

// The static part's lines, after the group's name: placements and
// DELAYICON, up to an empty line or AG. Returns the index of that line.
size_t checkPlacements(const IssueFile& article, const std::vector<std::string>& lines, size_t i,
                       const GroupFacts& still, Diagnostics& diag) {
    // k is the number of the picture a line places. It starts at 1 and is raised before use, so
    // the first placement line belongs to picture 2. placed runs on across the lines, because the
    // limit is for the whole static part.
    int k = 1, placed = 0;
    for (; i < lines.size() && !lines[i].empty() && upper(lines[i]) != "AG"; ++i) {
        const std::string& l = lines[i];
        // Skipped before k is raised, so a DELAYICON line does not shift the picture numbers of
        // the lines below it.
        if (upper(l) == "DELAYICON") continue;
        ++k;
        std::vector<std::string> w = splitWords(l, " ");
        std::vector<int> numbers;
        for (const std::string& word : w) {
            if (isNumber(word, true)) numbers.push_back(std::stoi(word));
            else
                diag.warning(at(article, i), "\"" + shown(word) + "\" is not a number: the player skips it, so the "
                                             "numbers after it pair up differently", shown(l));
        }
        // With three pictures the lines for 2 and 3 are good and the next one gives k = 4. This
        // test also guards the index k - 1 into sizes below.
        if (k > int(still.sizes.size())) {
            diag.warning(at(article, i), "placement line for picture " + std::to_string(k) + " of " + still.name +
                                             ", which has " + std::to_string(still.sizes.size()) +
                                             ": nothing is placed", shown(l));
            continue;
        }
        if (numbers.size() % 2)
            diag.warning(at(article, i), "an odd count of numbers: the last x takes the y before it", shown(l));
        // Each pair is one more copy of the same picture. An unpaired last number is left out
        // here: 10 20 30 checks only the place (10, 20).
        for (size_t n = 0; n + 1 < numbers.size(); n += 2) {
            // Testing for equality gives this warning once, at the first picture over the limit,
            // and not again for each one after it.
            if (++placed == qrx::menu::MAX_PLACED + 1)
                diag.warning(at(article, i), "the 61st placed picture: the player places 60 and drops the rest",
                             shown(l));
            checkPlace(article, i, l, numbers[n], numbers[n + 1], still.sizes[size_t(k - 1)], k, diag);
        }
    }
    return i;
}

// One channel line (after a SIMUL line, the line after it); false when it
// reads as the article's text, which the script has run into.
bool checkChannel(const IssueFile& article, size_t i, const std::string& l, const GroupFacts& anim,
                  Diagnostics& diag) {
    // The line must not be empty, which the caller sees to. The cast matters because CP437 bytes
    // above 127 can be negative as char, and toupper is undefined for those.
    char kind = char(std::toupper(uint8_t(l[0])));
    std::string firstWord = l.substr(0, l.find(' '));
    // A channel line has one kind letter before its frames or numbers, so a first word with two or
    // more letters is taken for prose: "T#1-4" has one, "The" has three. Returning false makes the
    // caller stop, so a whole article isn't reported line by line.
    if (std::count_if(firstWord.begin(), firstWord.end(), [](char ch) { return std::isalpha(uint8_t(ch)); }) > 1) {
        diag.warning(at(article, i), "read as a channel line, yet it looks like text: the script ends only at an "
                                     "empty line, so put one after the script's last line; the player drops this "
                                     "line and those after it up to an empty line, or misreads them", shown(l));
        return false;
    }
    if (std::string_view("TLSBCRWP").find(kind) == std::string_view::npos) {
        diag.warning(at(article, i), std::string("a channel line of kind ") + l[0] +
                                         ", which is none of T L S B C R W P: the player drops it", shown(l));
        return true;
    }
    std::vector<std::string> w = splitWords(l.substr(1), " ");
    size_t n = 0;
    int frames = 0;
    std::string frameItems;
    // Frame items may be written together or apart. Joining them lets one search from "#" to "#"
    // handle both: "#1-3 #5" becomes "#1-3#5", which gives frames 1, 2, 3 and 5.
    for (; n < w.size() && w[n][0] == '#'; ++n) frameItems += w[n];
    for (size_t hash = frameItems.find('#'); hash != std::string::npos; hash = frameItems.find('#', hash + 1)) {
        int from = 0, to = 0;
        bool range = std::sscanf(frameItems.c_str() + hash, "#%d-%d", &from, &to) == 2;
        // A single frame such as "#5" fills only from, so it is treated as the range 5 to 5.
        if (!range) to = from;
        for (int f = from; f <= to; ++f) {
            if (++frames == qrx::screen::MAX_FRAMES + 1)
                diag.warning(at(article, i), "more than 16 frames: the player keeps the first 16", shown(l));
            if (f < 1 || f > int(anim.sizes.size()) || f > qrx::screen::MAX_IMAGES) {
                diag.warning(at(article, i), "frame " + std::to_string(f) + ", but " + anim.name + " has " +
                                                 std::to_string(anim.sizes.size()) +
                                                 " picture(s): the channel shows nothing there", shown(l));
                // Leaves this range after its first bad frame, so "#1-90" on a group of four
                // pictures warns about frame 5 only. The next "#" item is still checked.
                break;
            }
        }
    }
    for (; n < w.size(); ++n) {
        // Two letters are legal among the numbers: a closing B or P on a line of any kind, and W
        // on an L line in any position.
        bool lastLetter = n + 1 == w.size() && (w[n] == "B" || w[n] == "P");
        bool window = kind == 'L' && (w[n] == "W" || w[n] == "w");
        if (!isNumber(w[n], true) && !lastLetter && !window)
            diag.warning(at(article, i), "\"" + shown(w[n]) + "\" is not a number: the player skips to the next "
                                         "digits, so this field and the ones after it take the wrong values",
                         shown(l));
    }
    return true;
}

}  // namespace

// An unreadable library gives an empty list, and the error text is dropped here, so a caller can't
// tell it from a library without groups.
std::vector<GroupFacts> libraryFacts(const std::string& bytes) {
    std::vector<qrxpic::ReadGroup> read;
    std::string error;
    std::vector<GroupFacts> facts;
    if (!qrxpic::readLibrary(std::vector<uint8_t>(bytes.begin(), bytes.end()), read, error)) return facts;
    for (const qrxpic::ReadGroup& g : read) {
        GroupFacts f;
        f.name = g.name;
        std::copy(g.palette, g.palette + 8, f.palette);
        for (uint32_t off : g.imageOffsets) {
            const uint8_t* img = off + 4 <= g.data.size() ? g.data.data() + off : nullptr;
            // A picture whose header can't be read is kept as 0 x 0 instead of being left out, so
            // that later pictures keep their numbers.
            f.sizes.push_back(img ? std::pair<int, int>(qrx::screen::imageWidth(img), qrx::screen::imageHeight(img))
                                  : std::pair<int, int>(0, 0));
        }
        facts.push_back(std::move(f));
    }
    return facts;
}

// The name must match exactly, case included. With duplicate names the first group wins.
const GroupFacts* findFacts(const std::vector<GroupFacts>& groups, const std::string& name) {
    for (const GroupFacts& g : groups)
        if (g.name == name) return &g;
    return nullptr;
}

uint32_t screenColour(const uint8_t palette[8], int c) {
    uint8_t rgb[3];
    // c must be 0 to 15, as nothing here checks it. Colours from 8 up come from the fixed table,
    // so colour 10 is its entry 2 whatever the palette holds.
    qrxpic::codeToRgb(c < 8 ? palette[c] : qrxpic::FIXED_COLOURS[c - 8], rgb);
    return uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
}

double contrastOnDither(uint32_t ink, uint32_t dither1, uint32_t dither2) {
    // Half the pixels of each: the eye sees the mean of their light.
    double ground = (luminance(dither1) + luminance(dither2)) / 2, fore = luminance(ink);
    double hi = std::max(ground, fore), lo = std::min(ground, fore);
    // The lighter value goes on top, so ink and ground can change places without changing the
    // result. Black on white gives 1.05 / 0.05 = 21, and equal colours give 1.
    return (hi + 0.05) / (lo + 0.05);
}

const uint8_t* checkScriptLines(const IssueFile& article, const std::vector<std::string>& lines, size_t from,
                                const std::vector<GroupFacts>& groups, Diagnostics& diag) {
    // For an AG block this is already the animation group's name. For SG it is the static group's
    // name, and the AG part is looked for after the placements.
    size_t i = from + 1;
    const GroupFacts* still = nullptr;
    size_t stillLine = 0;
    if (upper(lines[from]) == "SG") {
        if (i >= lines.size()) return nullptr;
        still = findFacts(groups, lines[i]);
        if (!still) return nullptr;   // named in its own warning; the player skips the block
        stillLine = i;
        // A group without pictures has no placements to check, so the loop below moves on to AG.
        // After checkPlacements that loop has nothing to do, since both stop at the same lines.
        i = still->sizes.empty() ? i + 1 : checkPlacements(article, lines, i + 1, *still, diag);
        while (i < lines.size() && !lines[i].empty() && upper(lines[i]) != "AG") ++i;
        if (i >= lines.size() || lines[i].empty()) return still->sizes.empty() ? nullptr : still->palette;
    }
    if (still) ++i;   // past the AG line: the group's name follows
    if (i >= lines.size() || lines[i].empty()) return still ? still->palette : nullptr;
    const GroupFacts* anim = findFacts(groups, lines[i]);
    if (!anim || anim->sizes.empty()) return nullptr;
    if (still) {
        std::string differ;
        // Only colours 0 to 7 are compared, because 8 to 15 are fixed and can't differ between
        // groups.
        for (int c = 0; c < 8; ++c)
            if (still->palette[c] != anim->palette[c])
                differ += (differ.empty() ? "" : ", ") + std::to_string(c) + " (" +
                          hexColour(screenColour(still->palette, c)) + " / " +
                          hexColour(screenColour(anim->palette, c)) + ")";
        if (!differ.empty())
            diag.warning(at(article, i), "the groups " + still->name + " (line " + std::to_string(stillLine + 1) +
                                             ") and " + anim->name + " differ in colours " + differ +
                                             ": the title screen has one palette, " + anim->name + "'s, so " +
                                             still->name + "'s pictures show in its colours", shown(lines[i]));
    }
    int channels = 0;
    for (++i; i < lines.size() && !lines[i].empty(); ++i) {
        if (++channels == qrx::screen::MAX_CHANNELS + 1)
            diag.warning(at(article, i), "the 61st channel line: the player holds 60 and drops this one and those "
                                         "after it", shown(lines[i]));
        // A SIMUL line and the line after it count as one channel, and the second of them is the
        // one checked.
        if (lines[i].rfind("SIMUL", 0) == 0 && i + 1 < lines.size()) ++i;
        if (!lines[i].empty() && !checkChannel(article, i, lines[i], *anim, diag)) break;
    }
    // The animation group is loaded last, so its palette replaces the static group's.
    return anim->palette;
}

void checkArticleKeywords(const IssueFile& article, const std::vector<std::string>& lines, const uint8_t* palette,
                          Diagnostics& diag) {
    if (lines.empty()) return;
    std::string first = upper(lines[0]);
    if (first == "SG" || first == "AG" || first.rfind(".PA", 0) == 0 || first.rfind("^P", 0) == 0 ||
        first.find("BANNER COLORS") != std::string::npos)
        diag.warning(at(article, 0), "an article's first line is its title, so this keyword is shown as the title "
                                     "and does nothing: put the title first", shown(lines[0]));
    // The page banner measures the title as the reader keeps it: in capitals.
    qrx::screen::registerFonts();
    const auto title = qrx::screen::upperCopy(lines[0]);
    const int width = qrx::reader::titleWidth(title.view());
    const int past = qrx::reader::titleInkRight(title.view()) - qrx::reader::BANNER_RIGHT;
    if (past > 0) {
        std::string harm = "it runs " + std::to_string(past) + (past == 1 ? " pixel" : " pixels") + " past its end";
        if (width > qrx::reader::TITLE_UNCUT_WIDTH) harm += ", starts under the logo and its end is cut off";
        else if (width > qrx::reader::TITLE_CLEAR_WIDTH) harm += " and starts under the logo";
        diag.warning(at(article, 0), "the title is " + std::to_string(width) + " pixels wide on the page banner: " +
                                     harm + "; shorten it",
                     shown(lines[0]));
    }
    int colour1 = 7, colour2 = 3;
    size_t bannerLine = 0;
    for (size_t n = 1; n < lines.size(); ++n) {
        size_t k = upper(lines[n]).find("BANNER COLORS");
        if (k == std::string::npos) continue;
        // The loader takes the numbers from the 15th character on.
        std::vector<std::string> w = splitWords(lines[n].size() > 14 ? lines[n].substr(14) : "", " ");
        if (w.size() < 2 || !isNumber(w[0], false) || !isNumber(w[1], false)) {
            diag.warning(at(article, n), "BANNER COLORS takes two colour numbers, 0 to 15, after it", shown(lines[n]));
            continue;
        }
        // Both words are known to be digits only. Cutting them to five keeps stoi in range for any
        // length, and a longer number still comes out above 15 unless it starts with zeros.
        int a = std::stoi(w[0].substr(0, 5)), b = std::stoi(w[1].substr(0, 5));
        if (a > 15 || b > 15) {
            int bad = a > 15 ? a : b;
            diag.warning(at(article, n), "banner colours are 0 to 15 (0-7 the pictures' own, 8-15 fixed); the "
                                         "shell takes " + std::to_string(bad) + " as colour " +
                                             std::to_string(bad & 15), shown(lines[n]));
            continue;
        }
        colour1 = a;
        colour2 = b;
        bannerLine = n;
    }
    // Without a script the title screen keeps the colours 0-7 of the
    // pictures shown before it; only the fixed ones are known.
    uint8_t unknown[8] = {};
    // The default colours 7 and 3 are both below 8, so without a palette the contrast is judged
    // only when BANNER COLORS names two fixed colours. The zeros in unknown are then never looked
    // up, as the title's colour is fixed too.
    if (!palette && (colour1 < 8 || colour2 < 8)) return;
    if (!palette) palette = unknown;
    double c = contrastOnDither(screenColour(palette, TITLE_COLOUR), screenColour(palette, colour1),
                                screenColour(palette, colour2));
    if (c < LEAST_CONTRAST) {
        char ratio[16];
        std::snprintf(ratio, sizeof ratio, "%.1f:1", c);
        // bannerLine stays 0 when no valid BANNER COLORS line was found, so a warning about the
        // default colours is placed on the title.
        diag.warning(at(article, bannerLine), std::string("the title, yellow (colour 10), on the banner's dither of "
                                                          "colours ") +
                                                  std::to_string(colour1) + " (" +
                                                  hexColour(screenColour(palette, colour1)) + ") and " +
                                                  std::to_string(colour2) + " (" +
                                                  hexColour(screenColour(palette, colour2)) + ") has a contrast of " +
                                                  ratio + ", under 3:1: choose darker colours with BANNER COLORS",
                     shown(lines[bannerLine]));
    }
}

}  // namespace mkissue
