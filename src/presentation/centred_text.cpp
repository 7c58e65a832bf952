// A text centred on a row of the text grid, as the menu prints its lines.
#include <string>

#include "presentation/presentation.h"
#include "screen/cp437.h"

namespace knifeedge {

void print_centred(Screen& screen, float row, std::string_view utf8) {
    const long double length = static_cast<long double>(screen_length(utf8));
    // Both positions are kept inside the grid, also for a text wider than it.
    const int r = round_to_int(row, 1, screen.text_rows());
    const int c = round_to_int(41.0L - length / 2, 1, Screen::columns);
    screen.move_cursor(r, c);
    screen.print_text(utf8, Ending::stay);
}

}  // namespace knifeedge
