// The input row of the dialogues: row 25, or row 28 while the curve has been
// shown, blanked from column 1 to 79 before every prompt.
#pragma once

#include "screen/screen.h"

namespace knifeedge {

inline void clear_input_line(Screen& screen, float curve_was_shown) {
    const int row = round_to_int(curve_was_shown) == -1 ? 28 : 25;
    screen.move_cursor(row, 1);
    // As print_text would put them from column 1: no fit test to pass, and
    // blanks are their own code page 437.
    static constexpr char blanks[] = "                                                                               ";
    static_assert(sizeof blanks == 79 + 1);
    screen.put_chars(std::string_view(blanks, 79));
    screen.new_line();
    screen.move_cursor(row, 1);
}

}  // namespace knifeedge
