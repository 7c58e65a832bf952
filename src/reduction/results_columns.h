// The columns of the results CSV, in the order the program writes them:
// the one list that the writer's header row and the report's reader share.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace knifeedge {

inline constexpr std::array<std::string_view, 23> results_columns = {
    "test", "time", "diameter_mm", "focal_length_mm", "conic_constant", "zone_count", "magnification", "zone",
    "outer_radius_mm", "mean_radius_mm", "zone_width_mm", "drt0_mm", "drt1_mm", "reading_mm",
    "observed_error_mm", "correction_mm", "corrected_error_mm", "kn", "slope", "dh", "height",
    "surface_lambda_n", "wavefront_lambda_n",
};

// One column more, last, in the files of fixed-source sessions only:
// `moving` or `fixed`, the tester the readings came from, on every row.  A
// file without it holds moving-source readings, as every file did before.
inline constexpr std::string_view source_column = "source";
inline constexpr std::string_view moving_source_cell = "moving";
inline constexpr std::string_view fixed_source_cell = "fixed";

// The header row: the column names joined by commas, without a line end;
// with `source` at its end for a file that has that column.
inline const std::string& results_header_names(bool with_source = false) {
    static const std::string names = [] {
        std::string joined;
        for (const std::string_view c : results_columns) {
            if (!joined.empty()) joined += ',';
            joined += c;
        }
        return joined;
    }();
    static const std::string with_source_names = names + "," + std::string(source_column);
    return with_source ? with_source_names : names;
}

}  // namespace knifeedge
