// Stored mean radii, widths, kn and readings in; the weighted least-squares
// line of the readings over mean_radius^2 / (2R) out, whose slope is -K.
// kn carries the magnification, a factor common to all weights that the
// fit divides out again.
#include "analysis/conic_fit.h"

#include <cmath>

#include "analysis/test_record.h"

namespace knifeedge::analysis {

std::optional<ConicLine> best_fit_line(const Run& run) {
    using L = double;  // the fit needs no more: it is no stored value
    const ZoneTable& t = run.zones;
    const L r = run.summary.radius_of_curvature;
    if (r == 0) return std::nullopt;
    L sw = 0, sx = 0, sy = 0;
    const int n = zones_of(run);
    for (int i = 1; i <= n; ++i) {
        const L w = L{t.kn[i]} * t.zone_width[i];
        const L x = L{t.mean_radius[i]} * t.mean_radius[i] / (2 * r);
        sw += w;
        sx += w * x;
        sy += w * t.reading[i];
    }
    if (sw == 0) return std::nullopt;
    const L mean_x = sx / sw, mean_y = sy / sw;
    L sxx = 0, sxy = 0;
    for (int i = 1; i <= n; ++i) {
        const L w = L{t.kn[i]} * t.zone_width[i];
        const L dx = L{t.mean_radius[i]} * t.mean_radius[i] / (2 * r) - mean_x;
        sxx += w * dx * dx;
        sxy += w * dx * (t.reading[i] - mean_y);
    }
    if (sxx == 0 || !std::isfinite(sxy / sxx)) return std::nullopt;
    const L conic = -sxy / sxx;
    return ConicLine{conic, mean_y + conic * mean_x};
}

std::optional<double> best_fit_conic(const Run& run) {
    const std::optional<ConicLine> line = best_fit_line(run);
    if (!line) return std::nullopt;
    return line->conic;
}

std::optional<double> correction_percent(double best_fit_conic, float target_conic) {
    if (target_conic == 0) return std::nullopt;
    return 100.0 * best_fit_conic / target_conic;
}

}  // namespace knifeedge::analysis
