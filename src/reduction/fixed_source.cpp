// Typed fixed-source readings in, moving-source readings out: for each zone
// the ideal fixed-source reading of the target conic, the typed reading's
// departure from it counted from zone 1's, and the normal that sends the
// source's light back through the axis there; in long double, stored once
// as a single.  The zone radii and the radius of curvature are those of a
// reduction of a copy of the run, so that the conversion and the reduction
// see the same zones.
#include "reduction/fixed_source.h"

#include <cmath>

#include "reduction/extended_arithmetic.h"
#include "reduction/reduction.h"

namespace knifeedge {

std::optional<long double> conic_sagitta_mm(long double h_mm, long double r_mm, long double conic) {
    if (!(r_mm > 0) || !std::isfinite(r_mm) || !std::isfinite(h_mm) || !std::isfinite(conic)) return std::nullopt;
    const long double k = 1 + conic;
    const long double under_root = r_mm * r_mm - k * h_mm * h_mm;
    if (!(under_root >= 0)) return std::nullopt;
    // h^2 / (R + sqrt(R^2 - k h^2)): the root of the conic without the
    // cancellation of (R - sqrt(...)) / k, and for k = 0 as well.
    return h_mm * h_mm / (r_mm + std::sqrt(under_root));
}

std::optional<long double> ideal_moving_source_reading_mm(long double h_mm, long double r_mm, long double conic) {
    const auto z = conic_sagitta_mm(h_mm, r_mm, conic);
    if (!z) return std::nullopt;
    return -conic * *z;
}

std::optional<long double> ideal_fixed_source_reading_mm(long double h_mm, long double r_mm, long double conic) {
    const auto z = conic_sagitta_mm(h_mm, r_mm, conic);
    if (!z) return std::nullopt;
    const long double h2 = h_mm * h_mm;
    const long double a = r_mm - *z;
    const long double c = r_mm - (1 + conic) * *z;
    const long double denominator = 2 * a * c + h2 - c * c;
    if (!(denominator > 0)) return std::nullopt;
    const long double reading = 2 * (-conic * *z) * (a * c + h2) / denominator;
    if (!std::isfinite(reading)) return std::nullopt;
    return reading;
}

std::optional<long double> moving_source_reading_mm(long double fixed_mm, long double h_mm, long double r_mm,
                                                    long double conic) {
    const auto z = conic_sagitta_mm(h_mm, r_mm, conic);
    if (!z || !std::isfinite(fixed_mm)) return std::nullopt;
    const long double a = r_mm - *z;  // P lies a before S, h off the axis
    const long double to_source = std::hypot(a, h_mm);
    const long double to_knife = std::hypot(a + fixed_mm, h_mm);
    const long double sides = to_source + to_knife;
    if (!(sides > 0) || !std::isfinite(sides)) return std::nullopt;
    return fixed_mm * to_source / sides;
}

void convert_fixed_source_readings(Run& run) {
    Run reduced = run;
    run_reduction(reduced);
    const Wide r = reduced.summary.radius_of_curvature;
    const Wide b = run.mirror.conic_constant;
    ZoneTable& t = run.zones;
    const float bound = zone_loop_bound(run.mirror.zone_count);
    if (!(bound >= 1)) return;

    const auto zero_ideal = ideal_fixed_source_reading_mm(reduced.zones.mean_radius[1], r, b);
    const Wide zero_departure = zero_ideal ? Wide{t.reading[1]} - *zero_ideal : 0;
    for (float zone = 1.0f; zone <= bound; zone += 1.0f) {
        const int i = zone_row(zone);
        // The zone's departure counted from zone 1's, on its ideal reading:
        // the reading with the bench's zero where zone 1 says it is.
        const Wide h = reduced.zones.mean_radius[i];
        const auto ideal = ideal_fixed_source_reading_mm(h, r, b);
        const auto moving =
            ideal ? moving_source_reading_mm(Wide{t.reading[i]} - zero_departure, h, r, b) : std::nullopt;
        t.reading[i] = moving ? stored_single(*moving + zero_departure / 2) : stored_single(Wide{t.reading[i]} / 2);
    }
}

}  // namespace knifeedge
