// The title text: what the program is for, for which set-ups, and the
// precision it asks of a mirror; then one key to go on.
#include "dialogue/title_screen.h"

namespace knifeedge {

namespace {

void blank_line(Screen& screen) { screen.print_text("", Ending::new_line); }

void line(Screen& screen, std::string_view text) { screen.print_text(text, Ending::new_line); }

}  // namespace

void show_title_screen(Screen& screen, const Texts& texts) {
    screen.set_colour(10);
    blank_line(screen);
    blank_line(screen);
    line(screen, texts.title_program);

    screen.set_colour(7);
    blank_line(screen);
    screen.print_text(texts.title_purpose, Ending::stay);
    blank_line(screen);
    line(screen, texts.title_mirrors);
    line(screen, texts.title_kinds);
    line(screen, texts.title_method);
    blank_line(screen);
    line(screen, texts.title_tester);
    // No new line between these two: the second does not fit behind the
    // first, so the line rule starts it on a row of its own.
    screen.print_text(texts.title_source, Ending::stay);
    line(screen, texts.title_masks);
    blank_line(screen);
    line(screen, texts.title_precision);
    line(screen, texts.title_wavelength);
    blank_line(screen);
    line(screen, texts.title_minimum);
    line(screen, texts.title_wavefront);
    blank_line(screen);
    blank_line(screen);

    screen.set_colour(14);
    screen.tab_to(13);
    line(screen, texts.credit_name);
    screen.tab_to(17);
    line(screen, texts.credit_line);

    while (screen.poll_key().empty()) {
    }
}

}  // namespace knifeedge
