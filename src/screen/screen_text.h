// Reading the screen back from its pixels, as a person reads it: a black cell
// is a blank; a cell that shows exactly one glyph of the font in one colour
// on black is that character in that colour; any other cell is "▒".
#pragma once

#include <string>
#include <vector>

#include "screen/platform.h"

namespace knifeedge {

struct CellText {
    char32_t ch = U' ';
    int colour = -1;  // attribute of the glyph; -1 for a blank or "▒" cell
};

// rows x 80 cells (25 rows in mode 0, 30 in mode 12).
std::vector<std::vector<CellText>> read_cells(const Frame& frame);
// One UTF-8 line of exactly 80 characters per text row.
std::vector<std::string> screen_text(const Frame& frame);
// Same shape: the colour of each cell's character as one hex digit 0..f,
// "." for a blank or "▒" cell.
std::vector<std::string> screen_colours(const Frame& frame);

}  // namespace knifeedge
