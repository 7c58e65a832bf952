// The graph of the curve screen: the grid, the baseline at y = 80, the axis
// at the mirror's centre, a line at every zone's outer edge with the zone's
// outer radius above it on row 2, and the profile as a polygon from the
// centre through the height at every zone edge.
#include <cmath>

#include "presentation/curve_parts.h"
#include "screen/cp437.h"
#include "screen/number_text.h"

namespace knifeedge {

namespace {

// World x of a zone's outer edge, shifted left by `inset`.
float edge_x(const Run& run, int zone, float inset) {
    return static_cast<float>(static_cast<long double>(run.zones.outer_radius[zone]) *
                                  run.summary.graph_x_scale -
                              inset);
}

void draw_grid(Screen& screen, const Run& run, float last_zone) {
    screen.set_colour(7);
    for (float y = 120; y >= 0; y -= 10) screen.draw_line(Point{0, y}, Offset{256, 0});
    screen.draw_line(Point{0, 80}, Point{255, 80}, 14);
    screen.draw_line(Point{0, 0}, Point{0, 160});
    for (float zone = 1; zone <= last_zone; ++zone)
        screen.draw_line(Point{edge_x(run, zone_row(zone), 1), 0}, Offset{0, 160});
}

// A label ends in or just left of the text column of its zone's line.  A
// label that would start left of the grid (a first zone narrower on the
// screen than its label) starts in column 1; one that would start right of
// the grid starts in column 80.
void print_labels(Screen& screen, const Run& run, float last_zone, const Texts& texts) {
    screen.set_colour(14);
    screen.move_cursor(2, 1);
    screen.print_text(texts.curve_origin, Ending::new_line);
    for (float zone = 1; zone <= last_zone; ++zone) {
        const float radius = run.zones.outer_radius[zone_row(zone)];
        const long double length = static_cast<long double>(screen_length(number_text(radius)));
        const long double column =
            static_cast<long double>(radius) * run.summary.graph_x_scale / 3.2f - length + 2;
        screen.move_cursor(2, round_to_int(column, 1, Screen::columns));
        screen.write_number(radius);
    }
}

void draw_polygon(Screen& screen, const Run& run, float last_zone) {
    screen.set_pixel(Point{0, 80});
    screen.set_colour(10);
    for (float zone = 1; zone <= last_zone; ++zone) {
        const int row = zone_row(zone);
        screen.draw_line_to(Point{edge_x(run, row, 0.3f), run.zones.plot_height[row]});
    }
}

}  // namespace

void draw_curve_graph(Screen& screen, const Run& run, const Texts& texts) {
    const float last_zone = zone_loop_bound(run.mirror.zone_count);
    draw_grid(screen, run, last_zone);
    print_labels(screen, run, last_zone, texts);
    draw_polygon(screen, run, last_zone);
}

}  // namespace knifeedge
