// The result screens reached from the main menu: the menu itself with the
// general-data panel, the numeric results table, and the polygonal curve.
#pragma once

#include <string>
#include <string_view>

#include "reduction/run_record.h"
#include "screen/screen.h"
#include "texts/texts.h"

namespace knifeedge {

// Each screen prints the texts of `texts`.
// Draws the menu and the panel and returns the choice, always 1..5.
float main_menu(Screen& screen, const Run& run, const Texts& texts = german_texts);
// The twelve columns of the reduction; returns after a key.
void results_table(Screen& screen, const Run& run, const Texts& texts = german_texts);
// The surface profile with its report; sets curve_was_shown to -1, rewrites
// the plot_height column, returns after a key with the graph on the screen.
void show_curve(Screen& screen, Run& run, const Texts& texts = german_texts);

// In a session of a fixed-source tester, its one line, centred on row 30
// in `colour`; nothing otherwise.  The colour and the cursor stay.
void show_fixed_source_note(Screen& screen, const Run& run, const Texts& texts, int colour);

// Text centred on the row: column nearest 41 - length / 2, both rounded
// halves to even; stays on the line; keeps the colour.
void print_centred(Screen& screen, float row, std::string_view utf8);
// The text without its leading and trailing blanks.
std::string trim_number_text(std::string_view text);

}  // namespace knifeedge
