// An article loaded into display lines: the line store, its pages, and the
// loader that reflows the article file into it.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/pstring.h"
#include "shell/issue/line_source.h"
#include "shell/issue/article_format.h"

namespace qrx::reader {

constexpr int LINE_STORE_BYTES = 28301;
constexpr int LINE_STORE_LINES = 1901;
// The loader stops taking new file lines at these; what a last paragraph,
// a page break or the final carry still needs must fit the store itself.
constexpr int LOAD_LINE_LIMIT = 1899;
constexpr int LOAD_BYTE_LIMIT = 28000;
constexpr int16_t TEXT_PAGE_LENGTH = 16;

struct LineStore {
    uint8_t bytes[LINE_STORE_BYTES] = {};
    uint16_t start[LINE_STORE_LINES + 2] = {};   // start[n]: offset of line n (1-based)
    int16_t articleLineCount = 0;
    int16_t lastPage = 0;
    pc::PString<40> title{"Nothing Here"};
    int16_t bannerColour1 = 7;
    int16_t bannerColour2 = 3;
    int16_t pageLength = TEXT_PAGE_LENGTH;
    pc::PString<8> opening;     // style codes that reopen at the next page's first line
    bool full = false;          // a line did not fit and was dropped
};
extern LineStore lineStore;

// Display line n (1-based); empty outside the store.
std::string_view storedLine(const LineStore& st, int n);
int storeBytesUsed(const LineStore& st);

// Empties the store, keeping its page length.
void clearLineStore(LineStore& st);
// Stores the next display line: measures it (the style state moves on),
// closes the open styles on a page's last line and reopens them on the
// next page's first. False when the store is full; the line is dropped.
bool storeLine(LineStore& st, std::string_view text, issue::MeasureFn measure);

// The graphics shell hands an "SG"/"AG" block to the script reader, which
// reads its own lines and leaves in `current` the line after the block.
// Without one the block is dropped through its first empty line.
using ScriptBlockReader = void (*)(issue::LineSource& src, pc::String255& current);

struct LoadRules {
    int textWidth = 49;
    issue::MeasureFn measure = nullptr;
    ScriptBlockReader scriptReader = nullptr;
};

// The graphics shell's script reader, set when its screens are filled.
void setScriptBlockReader(ScriptBlockReader reader);

// Reads an article (title line first) into the store.
void loadArticleLines(LineStore& st, issue::LineSource& src, const LoadRules& rules);
// The same from the article file; a file that cannot be opened gives the
// title "Nothing Here" and no lines.
void loadArticle(const char* fileName);

// Page p (from 0) shows lines p * pageLength + 1 .. (p + 1) * pageLength.
inline int16_t lastPageFor(int16_t lineCount, int16_t pageLength) {
    return int16_t((lineCount - 1) / pageLength);
}

}  // namespace qrx::reader
