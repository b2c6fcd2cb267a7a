// Number and column helpers of the report lines.
#pragma once
#include <cstdint>
#include <string_view>

#include "pc/pstring.h"

namespace dirreport {

using Line = pc::String255;

// n in decimal with a comma before each group of three digits from the right.
Line withCommas(uint64_t n);
// n in plain decimal.
Line decimal(uint64_t n);
// Exactly w characters: spaces then text; a longer text keeps its last w.
Line padLeft(std::string_view text, int w);
// A figure right-aligned in a column of w: spaces then text, like padLeft,
// but a figure longer than its column is kept whole and the line grows,
// where padLeft would cut its leading digits (docs/quirks.md).
Line figureColumn(std::string_view text, int w);
// Exactly w characters: text then spaces; a longer text keeps its first w.
Line padRight(std::string_view text, int w);

// n's digits (with a comma before each group of three from the right when
// commas is set) written to end just before end; gives the first, at most
// 26 bytes before end.
char* digitsBefore(char* end, uint64_t n, bool commas);

// figureColumn(withCommas(n), w) added to the end of s in place.
void addFigureColumn(Line& s, uint64_t n, int w);
// n in decimal, right-aligned in w characters, filled with zeros.
Line zeroPad(uint64_t n, int w);
// Nearest integer, halves away from zero.
long long roundHalfAway(double x);

// The wasted share of a total in whole per cent, two ways, as the report
// has always shown them: the summary rounds (100 - ratio * 100), the
// per-directory report takes the rounded (ratio * 100) from 100. At an
// exact half they differ by one. A total of 0 gives 0.
long long wastedPercentRounded(uint64_t bytes, uint64_t total);
long long wastedPercentOfRounded(uint64_t bytes, uint64_t total);

// Signed decimal, for the percentages.
Line signedDecimal(long long n);

}  // namespace dirreport
