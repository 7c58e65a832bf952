// The parameter dialogue, screen by screen: the diameter and focal length
// over the backdrop (asked until they fit their ranges), the recommended
// zone count and the zone count, the table of conic types and the conic
// constant, the recommended radii and the outer radius of each zone.
#include "dialogue/mirror_parameters.h"

#include <string>

#include "dialogue/zone_recommendation.h"
#include "screen/input_line.h"
#include "screen/pictures.h"

namespace knifeedge {

namespace {

void blank_line(Screen& screen) { screen.print_text("", Ending::new_line); }

// Every answer goes into the run before it is checked, so a refused diameter stays there until the
// next one overwrites it. The loop ends only on an accepted value, which the focal length check
// and the zone screens then build on.
void ask_diameter(Screen& screen, Run& run, const Texts& texts) {
    for (;;) {
        clear_input_line(screen, run.values.curve_was_shown);
        run.mirror.diameter = screen.input_number(texts.diameter_prompt, true);
        if (diameter_accepted(run.mirror.diameter)) break;
        // The Enter left the cursor on row 26: the message stands on row 27
        // while the diameter is asked again.
        blank_line(screen);
        screen.print_text(texts.diameter_range, Ending::new_line);
    }
    // Blanks row 27, where the 33 characters of the message may stand.
    blank_line(screen);
    // This also runs when the first answer was accepted and no message was ever shown; the spaces
    // then simply overwrite an empty row.
    screen.print_text(std::string(33, ' '), Ending::new_line);

    // The mirror's line turns dotted grey; two dotted yellow lines rise from
    // its ends to the top edge (coordinates of the backdrop's window).
    screen.draw_line(Point{170, 200}, Point{469, 200}, 0);
    // The solid line in colour 0 just above has to come first: 0x5555 sets every other bit, so the
    // old line would otherwise show through the gaps of the dotted one.
    screen.draw_line(Point{170, 200}, Point{469, 200}, 8, LineKind::line, 0x5555);
    screen.draw_line(Point{169, 195}, Point{220, -50}, 14, LineKind::line, 0x5555);
    screen.draw_line(Point{470, 195}, Point{420, -50}, 14, LineKind::line, 0x5555);
}

// Needs the accepted diameter, since the range is tied to it: for a diameter of 200 the message
// names 200 and 20000. The message is not blanked after a good answer, because the next screen
// starts by clearing everything.
void ask_focal_length(Screen& screen, Run& run, const Texts& texts) {
    for (;;) {
        clear_input_line(screen, run.values.curve_was_shown);
        run.mirror.focal_length = screen.input_number(texts.focal_length_prompt, true);
        if (focal_length_accepted(run.mirror.focal_length, run.mirror.diameter)) return;
        blank_line(screen);
        screen.print_text(texts.focal_range_open, Ending::stay);
        screen.print_number(run.mirror.diameter, Ending::stay);
        screen.print_text(texts.focal_range_and, Ending::stay);
        screen.print_number(static_cast<float>(100.0L * run.mirror.diameter), Ending::stay);
        screen.print_text(texts.focal_range_close, Ending::new_line);
    }
}

// Keeps the recommendation in the run as calculated and prints only the value that
// shown_zone_recommendation makes of it. ask_zone_count judges the typed number against the kept
// value, so this must run first.
void show_zone_recommendation(Screen& screen, Run& run, const Texts& texts) {
    screen.clear();
    const MirrorSetup& mirror = run.mirror;
    run.values.recommended_zone_count = recommended_zone_count(mirror.diameter, mirror.focal_length);

    screen.move_cursor(8, 7);
    screen.print_text(texts.zones_heading, Ending::new_line);
    blank_line(screen);
    screen.tab_to(7);
    screen.print_text(texts.zones_for, Ending::stay);
    screen.print_number(mirror.diameter, Ending::stay);
    screen.print_text(texts.zones_mirror, Ending::new_line);
    blank_line(screen);
    screen.tab_to(7);
    screen.print_text(texts.zones_ratio, Ending::stay);
    screen.print_number(cut_focal_ratio(mirror.diameter, mirror.focal_length), Ending::stay);
    screen.print_text(texts.zones_equals, Ending::stay);
    screen.print_number(shown_zone_recommendation(run.values.recommended_zone_count), Ending::new_line);
    blank_line(screen);
    blank_line(screen);
    screen.tab_to(10);
    screen.print_text(texts.zones_limit, Ending::new_line);
    screen.move_cursor(20, 6);
    screen.print_text(texts.zones_accept, Ending::new_line);
    draw_entry_frame(screen);
}

// A refused number brings the prompt back without a message, and zone_count changes only once a
// count is accepted.
void ask_zone_count(Screen& screen, Run& run, const Texts& texts) {
    for (;;) {
        clear_input_line(screen, run.values.curve_was_shown);
        const float typed = screen.input_number(texts.zone_count_prompt, true);
        if (auto count = accepted_zone_count(typed, run.values.recommended_zone_count)) {
            run.mirror.zone_count = *count;
            return;
        }
    }
}

void ask_conic_constant(Screen& screen, Run& run, const Texts& texts) {
    screen.clear();
    screen.set_colour(14);
    screen.move_cursor(5, 10);
    screen.print_text(texts.conic_heading, Ending::new_line);
    screen.set_colour(7);
    // Rows 8, 10, ..., 16: hyperboloid, paraboloid, ellipsoid, sphere, ellipsoid.
    int row = 8;
    for (const std::string_view kind : texts.conic_kinds) {
        screen.move_cursor(row, 10);
        screen.print_text(kind, Ending::new_line);
        row += 2;
    }
    draw_entry_frame(screen);
    clear_input_line(screen, run.values.curve_was_shown);
    // Asked once, with no range check here: the number that comes back is the conic constant.
    run.mirror.conic_constant = screen.input_number(texts.conic_prompt, true);
}

// Goes through the zones twice, first to list the recommended radii and then to ask for each one.
// Both passes take the recommendation from the same function and arguments.
void ask_outer_radii(Screen& screen, Run& run, const Texts& texts) {
    const MirrorSetup& mirror = run.mirror;
    const int zones = zone_row(mirror.zone_count);

    screen.clear();
    screen.move_cursor(5, 15);
    screen.set_colour(14);
    screen.print_text(texts.radii_heading, Ending::new_line);
    screen.set_colour(7);
    for (int zone = 1; zone <= zones; ++zone) {
        const float radius = recommended_outer_radius(static_cast<float>(zone), mirror.zone_count, mirror.diameter);
        // Zone 1 stands on row 8 and zone 12 would stand on row 19, the last one above the hint on
        // row 20.
        screen.move_cursor(zone + 7, 14);
        screen.print_text(texts.radii_zone, Ending::stay);
        screen.print_picture("##", static_cast<float>(zone), Ending::stay);
        screen.print_text(texts.radii_unit, Ending::stay);
        screen.print_picture("###", radius, Ending::new_line);
    }
    screen.move_cursor(20, 6);
    screen.print_text(texts.radii_enter_open, Ending::stay);
    screen.print_number(mirror.zone_count, Ending::stay);
    screen.print_text(texts.radii_enter_close, Ending::new_line);
    draw_entry_frame(screen);

    for (int zone = 1; zone <= zones; ++zone) {
        clear_input_line(screen, run.values.curve_was_shown);
        screen.print_text(texts.radius_prompt, Ending::stay);
        screen.print_number(static_cast<float>(zone), Ending::stay);
        screen.print_text(texts.zone_prompt_unit, Ending::stay);
        // Empty prompt: a refused line repeats only the "? ".
        float radius = screen.input_number("", true);
        // A typed 0 stands for the recommendation, which is worked out again and passed through
        // default_outer_radius; other numbers are stored as typed.
        if (radius == 0) {
            radius = default_outer_radius(
                recommended_outer_radius(static_cast<float>(zone), mirror.zone_count, mirror.diameter));
        }
        // The index is the zone number itself, as it is for the readings later, so element 0 is
        // not filled here.
        run.zones.outer_radius[static_cast<std::size_t>(zone)] = radius;
    }
}

}  // namespace

// The pen moves to 16,16 without drawing, draws the top edge and returns (N), then goes down 320,
// right 475 and up 320. The last stroke ends at 491,16, where the top edge stopped, which closes
// the frame.
void draw_entry_frame(Screen& screen) { screen.run_pen_string("B m16,16 c10 Nr475 d320 r475 u320"); }

// The order matters: the focal length is checked against the diameter, the recommendation needs
// both, the zone count needs the recommendation, and the radii need the zone count.
void enter_mirror_parameters(Screen& screen, DialogueState& state) {
    Run& run = state.run;
    const Texts& texts = *state.texts;
    // Menu choice 4 comes back here with the same run, so an earlier value is reset before the
    // first clear_input_line is given it.
    run.values.curve_was_shown = 0;
    draw_parameter_backdrop(screen, state.pictures);
    ask_diameter(screen, run, texts);
    ask_focal_length(screen, run, texts);
    show_zone_recommendation(screen, run, texts);
    ask_zone_count(screen, run, texts);
    ask_conic_constant(screen, run, texts);
    ask_outer_radii(screen, run, texts);
}

}  // namespace knifeedge
