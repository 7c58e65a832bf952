// The input row of the dialogues: row 25, or row 28 while the curve has been
// shown, blanked from column 1 to 79 before every prompt.
#pragma once

#include "screen/screen.h"

namespace knifeedge {

inline void clear_input_line(Screen& screen, float curve_was_shown) {
    const int row = round_to_int(curve_was_shown) == -1 ? 28 : 25;
    screen.move_cursor(row, 1);
    screen.print_text(std::string(79, ' '), Ending::new_line);
    screen.move_cursor(row, 1);
}

}  // namespace knifeedge
