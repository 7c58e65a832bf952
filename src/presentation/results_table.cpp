// The numeric results table: twelve columns of the reduction, one row per
// zone, in two blocks of six columns one above the other, every value
// rounded to three decimals.  It reads the run and changes nothing in it.
#include <cmath>

#include "presentation/presentation.h"

namespace knifeedge {

namespace {

// The column whose header is the correction shows the one summary value.
constexpr int correction_column = 8;
constexpr float table_zone_rows = 10;

// floor(value * 1000 + 0.5) / 1000: halves go upwards, also below zero.
float display_value(float value) {
    return static_cast<float>(std::floor(value * 1000.0L + 0.5L) / 1000);
}

void draw_frame(Screen& screen) {
    screen.set_colour(10);
    screen.draw_line(Point{10, 174}, Point{239, -8}, -1, LineKind::box);
    screen.draw_line(Point{10, 83}, Point{239, 83});
}

}  // namespace

void results_table(Screen& screen, const Run& run, const Texts& texts) {
    const float last_zone = zone_loop_bound(run.mirror.zone_count, table_zone_rows);
    auto header = texts.table_headings.begin();

    screen.clear();
    for (int block = 1; block <= 2; ++block) {
        draw_frame(screen);
        const int header_row = block == 1 ? 2 : 16;
        for (int c = 1; c <= 6; ++c) {
            const int k = 6 * (block - 1) + c;
            const int column = 11 * c - 3;
            screen.set_colour(14);
            screen.move_cursor(header_row, column);
            screen.print_text(*header++, Ending::new_line);

            screen.set_colour(7);
            for (float zone = 1; zone <= last_zone; ++zone) {
                const int row = zone_row(zone);
                const float value =
                    k == correction_column ? run.summary.correction : zone_column(run.zones, k)[row];
                screen.move_cursor(header_row + 1 + row, column);
                screen.print_picture("###.###", display_value(value), Ending::new_line);
            }
        }
    }
    show_fixed_source_note(screen, run, texts, 14);
    screen.wait_key();
}

}  // namespace knifeedge
