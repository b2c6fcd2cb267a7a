// Display lines of the article format in the text shell's cells: the layout
// the article pages and the menu's contents text share.
#pragma once
#include <string_view>

namespace qrx::ui {

// Width of the text area in cells; aligned lines are placed within it.
constexpr int LINE_WIDTH_CELLS = 49;

// Lays out a display line from origin (the column of an unaligned line)
// within LINE_WIDTH_CELLS, drawing only columns minColumn..maxColumn;
// continues the style state of the line before. Of a line longer than 79
// bytes only the first 79 are laid out.
void drawLineText(int row, std::string_view line, int origin, int minColumn, int maxColumn);

}  // namespace qrx::ui
