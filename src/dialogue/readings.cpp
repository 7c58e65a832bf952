// From the typed knife-edge readings and magnification to the run record
// (the readings of a fixed-source tester converted to a moving source's),
// and the display left ready for the menu, table and curve: mode 12 with
// its default palette, colour 7, and the world window x 0..255, y -24..175
// (y upwards) in which the table and the curve draw.
#include "dialogue/readings.h"

#include <cstddef>

#include "presentation/presentation.h"
#include "reduction/fixed_source.h"
#include "screen/input_line.h"
#include "screen/pictures.h"

namespace knifeedge {

void enter_readings(Screen& screen, DialogueState& state) {
    Run& run = state.run;
    const Texts& texts = *state.texts;
    screen.clear();
    show_readings_picture(screen, state.pictures);
    run.source = state.light_source ? state.light_source() : LightSource::moving;
    show_fixed_source_note(screen, run, texts, screen.colour());

    const int zones = zone_row(run.mirror.zone_count);
    for (int zone = 1; zone <= zones; ++zone) {
        clear_input_line(screen, run.values.curve_was_shown);
        screen.print_text(texts.reading_prompt, Ending::stay);
        screen.print_number(static_cast<float>(zone), Ending::stay);
        screen.print_text(texts.zone_prompt_unit, Ending::stay);
        // Empty prompt: a refused line repeats only the "? ".
        run.zones.reading[static_cast<std::size_t>(zone)] = screen.input_number("", true);
    }
    // From here on the run holds what a moving-source tester reads.
    if (run.source == LightSource::fixed) convert_fixed_source_readings(run);
    run.values.waves_per_mm = waves_per_mm_5600;

    // Through the text mode and back: cleared screen, the default palette
    // instead of the readings picture's greys, no world window.
    screen.set_mode(0);
    screen.set_mode(12);
    screen.set_colour(7);
    screen.set_world_window(0, -24, 255, 175, WindowOrientation::y_up);

    ask_magnification(screen, run, texts);
}

void ask_magnification(Screen& screen, Run& run, const Texts& texts) {
    RunValues& values = run.values;
    clear_input_line(screen, values.curve_was_shown);
    // The one prompt without "? ": the user types right after "= ".
    values.typed_magnification = screen.input_number(texts.magnification_prompt, false);
    if (values.typed_magnification != 0) values.vertical_magnification = values.typed_magnification;
    if (values.vertical_magnification == 0) values.vertical_magnification = 1;

    screen.clear();
    screen.set_colour(14);
    if (values.curve_was_shown != -1) screen.move_cursor(29, 5);
    screen.set_colour(7);
}

}  // namespace knifeedge
