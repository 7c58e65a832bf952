// The main menu: the five choices in a framed box, the mirror's general data
// in a second one, and the single key 1..5 that is handed back to the
// dialogue.  It reads the run and changes nothing in it.
#include <cmath>
#include <string>

#include "presentation/presentation.h"
#include "screen/cp437.h"
#include "screen/number_text.h"

namespace knifeedge {

namespace {

constexpr float base_row = 3;
const std::string panel_indent(20, ' ');

void draw_choices(Screen& screen, const Texts& texts) {
    screen.set_colour(11);
    print_centred(screen, base_row, texts.menu_heading);
    screen.set_colour(10);
    float row = base_row + 2;
    for (const std::string_view item : texts.menu_items) print_centred(screen, row++, item);
    screen.set_colour(11);
    print_centred(screen, base_row + 10, texts.menu_hint);
    screen.run_pen_string("B  m100,10 c 10 nr 430 d 170 r430 u170  ");
    screen.print_text("", Ending::new_line);
}

// "f/" and the focal ratio rounded to one decimal, right-aligned in five
// characters (a longer text is kept whole).
std::string focal_ratio_text(const MirrorSetup& mirror) {
    const long double ratio = mirror.focal_length * 10.0L / mirror.diameter;
    const float q = static_cast<float>(std::floor(ratio + 0.5L) / 10);
    std::string t = "f/" + trim_number_text(number_text(q));
    if (screen_length(t) < 5) t.insert(0, 5 - screen_length(t), ' ');
    return t;
}

// A panel line: the 20 blanks, then the set's text.
std::string panel_line(std::string_view text) { return panel_indent + std::string(text); }

// A panel line of a value through its picture: the blanks put first, as
// the picture would put them, and then the picture, with no text made of
// the two.
void print_panel_picture(Screen& screen, std::string_view picture, float v) {
    screen.put_chars(panel_indent);
    screen.print_picture(picture, v, Ending::new_line);
}

void draw_general_data(Screen& screen, const Run& run, const Texts& texts) {
    const MirrorSetup& mirror = run.mirror;
    screen.set_colour(14);
    screen.move_cursor(19, 32);
    screen.print_text(texts.panel_heading, Ending::new_line);
    screen.print_text("", Ending::new_line);

    screen.set_colour(7);
    print_panel_picture(screen, texts.panel_diameter, mirror.diameter);
    print_panel_picture(screen, texts.panel_focal_length, mirror.focal_length);
    print_panel_picture(screen, texts.panel_radius_of_curvature, run.summary.radius_of_curvature);
    screen.print_text(panel_line(texts.panel_focal_ratio), Ending::stay);
    screen.print_text(focal_ratio_text(mirror), Ending::new_line);
    print_panel_picture(screen, texts.panel_conic_constant, mirror.conic_constant);
    print_panel_picture(screen, texts.panel_zone_count, mirror.zone_count);

    screen.run_pen_string("B m100,275 c10 Nr430 d170 r430 u170");
}

}  // namespace

float main_menu(Screen& screen, const Run& run, const Texts& texts) {
    screen.clear();
    draw_choices(screen, texts);
    draw_general_data(screen, run, texts);
    show_fixed_source_note(screen, run, texts, 14);

    screen.set_colour(12);
    for (;;) {
        const float choice = key_value(screen.wait_key());
        if (choice >= 1 && choice <= 5) return choice;
        print_centred(screen, base_row + 14, texts.menu_wrong_key);
        screen.play_tone(500, 4);
    }
}

}  // namespace knifeedge
