// Printouts a reader can open: a printer stream laid out as a dot-matrix
// printer of the time lays it out (80 columns at 10 characters an inch, 6
// lines an inch, a new sheet at each form feed or when a sheet is full)
// and written as a PDF whose glyphs are the PC's own code page 437 font,
// line drawing included, with the text underneath for search and copy.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace pc::pdf {

struct Paper {
    const char* name;   // "Letter", "A4"
    double width, height;   // in points (1/72 inch)
};
extern const Paper LETTER, A4;

// The paper of the locale (LC_PAPER, as glibc gives it): Letter where the
// locale's sheet is 279 mm high, else A4.
const Paper& localePaper();

// The stream as sheets of lines of code page 437 bytes: CR goes back to
// column 1, LF down a line and FF to a new sheet (both to column 1 too), TAB to the next multiple of
// 8, BS back one; a line wraps at column 80; ESC and the byte after it,
// and the other control bytes, are printer commands and print nothing. A last sheet left empty by a final
// form feed is not a sheet.
using Sheet = std::vector<std::string>;
std::vector<Sheet> layOut(std::string_view stream, const Paper& paper);

// The lines a sheet holds at 6 lines an inch.
int linesPerSheet(const Paper& paper);

// The whole PDF file for the stream.
std::string render(std::string_view stream, const Paper& paper);

}  // namespace pc::pdf
