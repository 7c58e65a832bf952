// The reduced run in, the curve's closing test and its two lambda/n figures
// out.  The wavefront figure is cut to two decimals before the absolute
// value is taken, so -9.57 gives 4.79.
#include "reduction/error_figures.h"

#include <cmath>

namespace knifeedge {

bool profile_closes(const Run& run) {
    const float magnification = run.values.vertical_magnification;
    if (magnification == 0) return false;
    return std::fabs(run.summary.edge_height / static_cast<long double>(magnification)) < 0.015f;
}

std::optional<ErrorFigures> error_figures(const Run& run) {
    if (!profile_closes(run)) return std::nullopt;
    const float denominator = run.summary.accuracy_denominator;
    const float wavefront = static_cast<float>(std::floor(denominator * 100.0L / 2) / 100);
    return ErrorFigures{std::fabs(denominator), std::fabs(wavefront)};
}

}  // namespace knifeedge
