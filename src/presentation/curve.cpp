// The curve screen: the mirror's data and the scale in a header, the graph
// of the surface profile, and, when the profile closes, the surface and
// wavefront error as fractions of the wavelength with a rising series of
// tones.  It waits for a key and leaves the graph on the screen; the
// dialogue goes on with the magnification prompt on row 28.
#include <cmath>
#include <string>

#include "presentation/curve_parts.h"
#include "reduction/error_figures.h"
#include "presentation/presentation.h"
#include "screen/input_line.h"
#include "screen/number_text.h"

namespace knifeedge {

namespace {

// A small lambda in colour 14, from its start pixel 2 left to 5 right and
// 9 down.
constexpr const char* lambda_glyph = "c14 r1 d1 l2 bd1 br2 r1 d3 l1 g3 d1 br6 r1 u1 l1 u2 g1 u3 h2 d1";

void draw_lambda(Screen& screen, const char* start_move) {
    screen.run_pen_string(std::string(start_move) + lambda_glyph);
}

// The focal ratio cut (not rounded) to two decimals.
std::string header_focal_ratio(const MirrorSetup& mirror) {
    const long double ratio = mirror.focal_length * 100.0L / mirror.diameter;
    return trim_number_text(number_text(static_cast<float>(std::floor(ratio) / 100)));
}

void print_header(Screen& screen, const Run& run, const Texts& texts) {
    const MirrorSetup& mirror = run.mirror;
    const float magnification = run.values.vertical_magnification;

    screen.move_cursor(3, 5);
    screen.print_text(texts.curve_diameter, Ending::stay);
    screen.print_number(mirror.diameter, Ending::new_line);
    screen.move_cursor(4, 5);
    screen.print_text(texts.curve_focal_length, Ending::stay);
    screen.print_number(mirror.focal_length, Ending::new_line);
    screen.move_cursor(5, 5);
    screen.print_text(texts.curve_ratio_open, Ending::stay);
    screen.print_text(header_focal_ratio(mirror), Ending::stay);
    screen.print_text(texts.curve_ratio_close, Ending::new_line);
    screen.move_cursor(6, 5);
    screen.print_text(texts.curve_magnification, Ending::stay);
    screen.print_number(magnification, Ending::new_line);
    screen.move_cursor(7, 5);
    screen.print_text(texts.curve_conic, Ending::stay);
    screen.print_number(mirror.conic_constant, Ending::new_line);
    // Row 8: a lambda goes into columns 5 and 6.
    screen.skip_spaces(6);
    screen.print_text("", Ending::stay);
    screen.print_text(texts.curve_wavelength, Ending::new_line);
    // Row 11: one grid step is lambda / (Y / 10).
    screen.move_cursor(11, 9);
    screen.print_text(texts.curve_step, Ending::stay);
    screen.print_number(static_cast<float>(magnification / 10.0L), Ending::new_line);

    draw_lambda(screen, "BM 35,114");
    screen.run_pen_string("c14 BM 35,178  E2 L4 F2 U18 G2 R4 H1");  // the double-headed arrow
    draw_lambda(screen, "BM 50,162");
}

// Row 28: "Max. surface error for λ = 5600 Å: λ/n (wavefront error: λ/m)",
// the lambdas drawn into the blank columns.
void print_result_line(Screen& screen, const ErrorFigures& figures, const Texts& texts) {
    screen.print_text(texts.result_max, Ending::stay);
    screen.set_colour(15);
    screen.print_text(texts.result_surface, Ending::stay);
    screen.set_colour(14);
    screen.print_text(texts.result_error_for, Ending::stay);
    screen.print_number(figures.surface_lambda_n, Ending::stay);
    // A surface figure of more than seven characters (λ/18724.57 of a
    // negative magnification, λ/12345678 of a near-perfect profile) leaves
    // the cursor right of column 48, where the tab would start a new line and
    // the line's end would scroll the graph up: a blank stands in for it.
    if (screen.cursor().col <= 48) {
        screen.tab_to(48);
    } else {
        screen.skip_spaces(1);
    }
    screen.print_text("", Ending::stay);
    screen.print_text(texts.result_open, Ending::stay);
    screen.set_colour(15);
    screen.print_text(texts.result_wavefront, Ending::stay);
    screen.set_colour(14);
    screen.print_text(texts.result_error, Ending::stay);
    screen.print_number(figures.wavefront_lambda_n, Ending::stay);
    // Where the new line after ")" leaves the cursor on row 28, also when the
    // figures were so long that the line ran on into row 29, where a new
    // line would scroll.
    screen.print_text(texts.result_close, Ending::stay);
    screen.move_cursor(29, 1);

    draw_lambda(screen, "BM 190,434");
    draw_lambda(screen, "BM 285,434");
    draw_lambda(screen, "BM 533,434");
}

void play_rising_tones(Screen& screen) {
    for (int pass = 1; pass <= 2; ++pass)
        for (float freq_hz = 1000; freq_hz <= 3000; freq_hz += 500) screen.play_tone(freq_hz, 1);
}

}  // namespace

void show_curve(Screen& screen, Run& run, const Texts& texts) {
    screen.clear();
    run.values.curve_was_shown = -1;
    screen.set_colour(14);
    print_header(screen, run, texts);

    draw_curve_graph(screen, run, texts);
    screen.set_colour(9);
    hatch_profile(screen, run);

    screen.set_colour(7);
    clear_input_line(screen, run.values.curve_was_shown);
    screen.set_colour(14);
    if (const auto figures = error_figures(run)) {
        print_result_line(screen, *figures, texts);
        play_rising_tones(screen);
    }
    show_fixed_source_note(screen, run, texts, 14);
    screen.wait_key();
}

}  // namespace knifeedge
