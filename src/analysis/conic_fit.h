// The conic constant whose theoretical readings fit the measured ones best,
// and how far the figure has come towards the target's conic.
#pragma once

#include <optional>

#include "reduction/run_record.h"

namespace knifeedge::analysis {

// K of reading = a - K mean_radius^2 / (2R), by least squares with the
// reduction's weights kn x zone_width, from the run's stored values.  The
// readings of a mirror that is exactly a conic give that conic back.
// nullopt when the zones do not tell K (fewer than two distinct mean radii,
// or weights that sum to 0).
std::optional<double> best_fit_conic(const Run& run);

// The same fit's line: its K and a, so that the best-fitting conic's ideal
// reading at the mean radius h is a - K h^2 / (2R), on the readings' zero.
struct ConicLine {
    double conic = 0;
    double offset_mm = 0;
};
std::optional<ConicLine> best_fit_line(const Run& run);

// 100 K / b: 50 for a paraboloid (b = -1) figured half way from the sphere;
// nullopt for a sphere as the target.
std::optional<double> correction_percent(double best_fit_conic, float target_conic);

}  // namespace knifeedge::analysis
