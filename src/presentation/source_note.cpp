// The line that tells a fixed-source session on its screens: centred on
// row 30, below everything the readings, menu, table and curve screens
// draw, in the colour the screen gives; the colour and the cursor are left
// as they were, so that the screen goes on as it does without the line.
#include "presentation/presentation.h"

namespace knifeedge {

void show_fixed_source_note(Screen& screen, const Run& run, const Texts& texts, int colour) {
    const Cell previous_cursor = screen.cursor();
    if (run.source != LightSource::fixed || previous_cursor.col > Screen::columns) return;
    const int previous_colour = screen.colour();
    screen.set_colour(colour);
    print_centred(screen, 30, texts.fixed_source_note);
    screen.set_colour(previous_colour);
    screen.move_cursor(previous_cursor.row, previous_cursor.col);
}

}  // namespace knifeedge
