// The reduction: mirror, outer radii, readings and vertical magnification
// in; zone geometry, theoretical readings, errors, slopes, heights and the
// peak-to-valley figure out.  Every formula is evaluated in long double and
// stored once as a single (stored_single), in the order written here,
// because that order decides the last bit of the results.  A square is a
// product of the long double with itself, which is exact for a single.
#include "reduction/reduction.h"

#include "reduction/accuracy_rounding.h"
#include "reduction/extended_arithmetic.h"

namespace knifeedge {
namespace {

constexpr float plot_baseline = 80.0f;

float next_zone(float zone) { return stored_single(Wide{zone} + 1.0f); }

// Radius of curvature, the plot's x scale, and the width and mean radius
// of every zone.
void zone_geometry(Run& run, float bound) {
    const MirrorSetup& mirror = run.mirror;
    ZoneTable& t = run.zones;
    ReductionSummary& s = run.summary;

    s.radius_of_curvature = stored_single(2.0f * Wide{mirror.focal_length});
    s.graph_x_scale = stored_single(quotient(256.0f, t.outer_radius[zone_row(mirror.zone_count)]));

    t.zone_width[1] = t.outer_radius[1];
    t.mean_radius[1] = stored_single(Wide{t.outer_radius[1]} / 2.0f);
    for (float zone = 2.0f; zone <= bound; zone = next_zone(zone)) {
        const int i = zone_row(zone);
        const int inner = zone_row(stored_single(Wide{zone} - 1.0f));
        t.zone_width[i] = stored_single(Wide{t.outer_radius[i]} - t.outer_radius[inner]);
        t.mean_radius[i] = stored_single((Wide{t.outer_radius[i]} + t.outer_radius[inner]) / 2.0f);
    }
}

// Theoretical readings, observed errors, kn and the two weighted sums.
void shared_pass(Run& run, float bound) {
    const MirrorSetup& mirror = run.mirror;
    const RunValues& v = run.values;
    ZoneTable& t = run.zones;
    ReductionSummary& s = run.summary;
    const Wide r = s.radius_of_curvature;

    for (float zone = 1.0f; zone <= bound; zone = next_zone(zone)) {
        const int i = zone_row(zone);
        const Wide mean = t.mean_radius[i];
        t.drt0[i] = stored_single(quotient(-Wide{mirror.conic_constant} * (mean * mean), 2.0f * r));
        t.drt1[i] = stored_single(Wide{t.drt0[i]} - t.drt0[1]);
        t.observed_error[i] = stored_single(Wide{t.drt1[i]} - t.reading[i]);
        t.kn[i] = stored_single(quotient(mean, r * r) * v.waves_per_mm * v.vertical_magnification);
        s.weighted_error_sum = stored_single(
            Wide{t.observed_error[i]} * t.kn[i] * t.zone_width[i] + s.weighted_error_sum);
        s.weight_sum = stored_single(Wide{t.kn[i]} * t.zone_width[i] + s.weight_sum);
    }
}

// Minus the weighted mean of the observed errors.  A weight sum of 0 can
// only come from radii that do not grow from zone to zone; the mean is then
// undefined, and the readings are taken without a shift (correction 0), so
// that the corrected errors equal the observed ones and stay finite.
float correction_of(const ReductionSummary& s) {
    if (s.weight_sum == 0.0f) return 0.0f;
    return stored_single(-Wide{s.weighted_error_sum} / s.weight_sum);
}

// Corrected errors, slopes, height steps, heights and the plot extremes.
void second_pass(Run& run, float bound) {
    ZoneTable& t = run.zones;
    ReductionSummary& s = run.summary;

    for (float zone = 1.0f; zone <= bound; zone = next_zone(zone)) {
        const int i = zone_row(zone);
        t.corrected_error[i] = stored_single(Wide{t.observed_error[i]} + s.correction);
        t.slope[i] = stored_single(Wide{t.corrected_error[i]} * t.kn[i]);
        t.dh[i] = stored_single(Wide{t.slope[i]} * t.zone_width[i]);
        s.edge_height = stored_single(Wide{t.dh[i]} + s.edge_height);
        t.height[i] = s.edge_height;
        t.plot_height[i] = stored_single(Wide{t.height[i]} + plot_baseline);
        if (t.plot_height[i] > s.plot_height_max) s.plot_height_max = t.plot_height[i];
        if (t.plot_height[i] < s.plot_height_min) s.plot_height_min = t.plot_height[i];
    }
}

// n of lambda/n from the peak to valley of the stored plot heights; 0 for a
// flat profile.  stored_single keeps it finite and turns a NaN into 0.
void accuracy(Run& run) {
    ReductionSummary& s = run.summary;
    const float peak_to_valley = stored_single(Wide{s.plot_height_max} - s.plot_height_min);
    if (peak_to_valley != 0.0f) {
        s.accuracy_denominator =
            stored_single(Wide{run.values.vertical_magnification} / peak_to_valley);
    } else {
        s.accuracy_denominator = 0.0f;
    }
    s.rounding_factor = rounding_factor_for(s.accuracy_denominator);
    s.accuracy_denominator = round_accuracy(s.accuracy_denominator, s.rounding_factor);
}

}  // namespace

void run_reduction(Run& run) {
    ReductionSummary& s = run.summary;
    const float bound = zone_loop_bound(run.mirror.zone_count);

    s.weighted_error_sum = 0.0f;
    s.weight_sum = 0.0f;
    zone_geometry(run, bound);
    s.plot_height_max = plot_baseline;
    s.plot_height_min = plot_baseline;
    s.edge_height = 0.0f;
    shared_pass(run, bound);
    s.correction = correction_of(s);
    second_pass(run, bound);
    accuracy(run);
}

}  // namespace knifeedge
