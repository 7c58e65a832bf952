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

constexpr const char* menu_items[] = {
    "1 - Numerische Resultate   ", "2 - Poligonal Kurve        ", "3 - Neue Ablesung          ",
    "4 - Anfangs Parameter      ", "5 - Exit                   ",
};

void draw_choices(Screen& screen) {
    screen.set_colour(11);
    print_centred(screen, base_row, "Hauptmenu");
    screen.set_colour(10);
    float row = base_row + 2;
    for (const char* item : menu_items) print_centred(screen, row++, item);
    screen.set_colour(11);
    print_centred(screen, base_row + 10, "( Entsprechende Zahl tippen )");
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

void draw_general_data(Screen& screen, const Run& run) {
    const MirrorSetup& mirror = run.mirror;
    screen.set_colour(14);
    screen.move_cursor(19, 32);
    screen.print_text(" ALLGEMEINE DATEN ", Ending::new_line);
    screen.print_text("", Ending::new_line);

    screen.set_colour(7);
    screen.print_picture(panel_indent + " SpiegelDurchmesser  .... #####", mirror.diameter, Ending::new_line);
    screen.print_picture(panel_indent + " BrennWeite ............. #####", mirror.focal_length, Ending::new_line);
    screen.print_picture(panel_indent + " KrümmungsRadius ........ #####", run.summary.radius_of_curvature,
                         Ending::new_line);
    screen.print_text(panel_indent + " Focal Ratio  ........... ", Ending::stay);
    screen.print_text(focal_ratio_text(mirror), Ending::new_line);
    screen.print_picture(panel_indent + " DeformationsKoëfizient .   ###", mirror.conic_constant,
                         Ending::new_line);
    screen.print_picture(panel_indent + " ZonenZahl ..............    ##", mirror.zone_count, Ending::new_line);

    screen.run_pen_string("B m100,275 c10 Nr430 d170 r430 u170");
}

}  // namespace

float main_menu(Screen& screen, const Run& run) {
    screen.clear();
    draw_choices(screen);
    draw_general_data(screen, run);

    screen.set_colour(12);
    for (;;) {
        const float choice = key_value(screen.wait_key());
        if (choice >= 1 && choice <= 5) return choice;
        print_centred(screen, base_row + 14, "zwischen 1 und 5)");
        screen.play_tone(500, 4);
    }
}

}  // namespace knifeedge
