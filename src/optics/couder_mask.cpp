// The zones' radii in, the openings' rings out; a knife's position in, the
// two openings' mean grey out, and the position that balances them.
#include "optics/couder_mask.h"

#include <cmath>

#include "analysis/test_record.h"

namespace knifeedge::optics {

// Zones and the run's arrays both count from 1, so zone i's ring starts at entry i - 1 of the
// outer radii; zone 1 starts at 0 without reading entry 0.
CouderMask couder_mask(const Run& run) {
    CouderMask mask;
    const int n = analysis::zones_of(run);
    for (int i = 1; i <= n; ++i)
        mask.zones.push_back({i, i == 1 ? 0.0 : static_cast<double>(run.zones.outer_radius[i - 1]),
                              run.zones.outer_radius[i], run.zones.mean_radius[i]});
    return mask;
}

int CouderMask::zone_at(double x_mm, double y_mm) const {
    const double r = std::hypot(x_mm, y_mm);
    // |y| / r is the sine of the point's angle from the cut, and taking |y| covers both openings
    // at once. At 30 degrees the sine is 0.5: (8, 6) has r = 10 and 6 > 5, so it lies outside.
    if (r == 0 || std::fabs(y_mm) > std::sin(half_angle_rad) * r) return 0;
    // A ring's outer radius belongs to the next zone, so rings that touch never both claim a
    // point.
    for (const ZoneOpenings& z : zones)
        if (r >= z.inner_mm && r < z.outer_mm) return z.zone;
    return 0;
}

OpeningBrightness opening_brightness(const Surface& mirror, const Tester& tester, const Knife& knife,
                                     const ZoneOpenings& zone, double half_angle_rad, int radial_samples,
                                     int angular_samples) {
    // Equal area in r^2 and equal steps in angle: every sample stands for
    // the same area.
    OpeningBrightness b;
    const double r0 = zone.inner_mm * zone.inner_mm, r1 = zone.outer_mm * zone.outer_mm;
    for (int i = 0; i < radial_samples; ++i) {
        // Midpoints of equal steps in r^2: from 0 to 10 mm with two samples, r^2 is 25 and 75, so
        // r is 5 and 8.66.
        const double r = std::sqrt(r0 + (r1 - r0) * (i + 0.5) / radial_samples);
        for (int j = 0; j < angular_samples; ++j) {
            const double a = half_angle_rad * (2.0 * (j + 0.5) / angular_samples - 1);
            const double x = r * std::cos(a), y = r * std::sin(a);
            b.right += passing_knife(source_image(mirror, tester, x, y), tester.source, knife);
            b.left += passing_knife(source_image(mirror, tester, -x, y), tester.source, knife);
        }
    }
    const double n = static_cast<double>(radial_samples) * angular_samples;
    b.left /= n;
    b.right /= n;
    return b;
}

double balanced_offset_mm(const Surface& mirror, Tester tester, const Knife& knife, const ZoneOpenings& zone,
                          double half_angle_rad, double from_mm, double to_mm) {
    // The tester is this function's own copy, so moving its offset leaves the caller's alone.
    const auto imbalance = [&](double offset_mm) {
        tester.offset_mm = offset_mm;
        const OpeningBrightness b = opening_brightness(mirror, tester, knife, zone, half_angle_rad);
        return b.left - b.right;
    };
    double lo = from_mm, hi = to_mm, f_lo = imbalance(lo), f_hi = imbalance(hi);
    if (f_lo == 0) return lo;
    if (f_hi == 0) return hi;
    if ((f_lo > 0) == (f_hi > 0)) return NAN;
    // f_lo keeps its sign, so the crossing stays between lo and hi whichever way the imbalance
    // runs. A 20 mm span takes 28 halvings. from_mm must be the smaller end, or the loop is
    // skipped.
    while (hi - lo > 1e-7) {
        const double mid = (lo + hi) / 2, f = imbalance(mid);
        if (f == 0) return mid;
        if ((f > 0) == (f_lo > 0)) {
            lo = mid;
            f_lo = f;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2;
}

}  // namespace knifeedge::optics
