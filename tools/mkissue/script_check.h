// The lines of an article's graphics script, read one by one the way the
// script player reads them, so that each warning names the line the reader
// would see go wrong and shows its text: lines the player drops, numbers it
// would misread, pictures and frames the groups do not have, placements off
// the screen, groups whose colours disagree, banners too dim to read on.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace mkissue {

struct Diagnostics;
struct IssueFile;

// What a check needs of one picture group of ISSUEIMG.QRX.
struct GroupFacts {
    std::string name;
    uint8_t palette[8] = {};
    std::vector<std::pair<int, int>> sizes;   // width and height of each picture, in order
};
// The groups of a library, empty when it cannot be read.
std::vector<GroupFacts> libraryFacts(const std::string& bytes);
const GroupFacts* findFacts(const std::vector<GroupFacts>& groups, const std::string& name);

// The RGB of colour c (0-15) of a screen whose colours 0-7 are palette.
uint32_t screenColour(const uint8_t palette[8], int c);
// The contrast (1 to 21) of one colour drawn on a two-colour dither.
double contrastOnDither(uint32_t ink, uint32_t dither1, uint32_t dither2);

// Checks the block that opens at lines[from] ("SG" or "AG") against the
// groups; returns the palette its title screen shows in (the last group
// loaded), or nullptr when it loads none.
const uint8_t* checkScriptLines(const IssueFile& article, const std::vector<std::string>& lines, size_t from,
                                const std::vector<GroupFacts>& groups, Diagnostics& diag);

// The article's keyword lines outside its scripts: BANNER COLORS values and
// their contrast under the title, a keyword where the title should be.
// palette: the one the title screen shows in, or nullptr when unknown.
void checkArticleKeywords(const IssueFile& article, const std::vector<std::string>& lines, const uint8_t* palette,
                          Diagnostics& diag);

}  // namespace mkissue
