// A reduced run in, CSV rows out: per zone the mirror's data, the
// magnification, the zone's columns of the zone table, the correction
// shared by all zones and the lambda/n figures of the curve, and in a file
// that has the column, the tester the readings came from.  Numbers go
// through std::to_chars, which knows no locale and writes the shortest text
// that reads back as the same float.
#include "presentation/results_csv.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "reduction/error_figures.h"
#include "reduction/results_columns.h"
#include "reduction/shortest_text.h"

namespace knifeedge {

namespace {

constexpr std::string_view line_end = "\r\n";

void put_number(std::string& row, float value) {
    row += ',';
    if (std::isfinite(value)) append_shortest_text(row, value);
}

void put_whole(std::string& row, int value) {
    char text[16];
    const auto result = std::to_chars(text, text + sizeof text, value);
    row.append(text, result.ptr);
}

}  // namespace

std::string_view results_csv_header(bool with_source) {
    static const std::string row = results_header_names() + "\r\n";
    static const std::string with_source_row = results_header_names(true) + "\r\n";
    return with_source ? with_source_row : row;
}

std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string results_csv_block(const Run& run, int test_number, std::string_view local_time, bool with_source) {
    const MirrorSetup& mirror = run.mirror;
    const ZoneTable& t = run.zones;
    const std::optional<ErrorFigures> figures = error_figures(run);
    const std::string time_field = csv_field(local_time);

    std::string block;
    const float bound = zone_loop_bound(mirror.zone_count);
    for (float zone = 1.0f; zone <= bound; zone += 1.0f) {
        const int i = zone_row(zone);
        put_whole(block, test_number);
        block += ',';
        block += time_field;
        put_number(block, mirror.diameter);
        put_number(block, mirror.focal_length);
        put_number(block, mirror.conic_constant);
        put_number(block, mirror.zone_count);
        put_number(block, run.values.vertical_magnification);
        block += ',';
        put_whole(block, i);
        put_number(block, t.outer_radius[i]);
        put_number(block, t.mean_radius[i]);
        put_number(block, t.zone_width[i]);
        put_number(block, t.drt0[i]);
        put_number(block, t.drt1[i]);
        put_number(block, t.reading[i]);
        put_number(block, t.observed_error[i]);
        put_number(block, run.summary.correction);
        put_number(block, t.corrected_error[i]);
        put_number(block, t.kn[i]);
        put_number(block, t.slope[i]);
        put_number(block, t.dh[i]);
        put_number(block, t.height[i]);
        if (figures) {
            put_number(block, figures->surface_lambda_n);
            put_number(block, figures->wavefront_lambda_n);
        } else {
            block += ",,";
        }
        if (with_source) {
            block += ',';
            block += run.source == LightSource::fixed ? fixed_source_cell : moving_source_cell;
        }
        block += line_end;
    }
    return block;
}

}  // namespace knifeedge
