// Whatever a user can type reaches the reduction: radii that do not grow,
// zero widths, tiny or huge values, readings of any size, negative
// magnifications.  The reduction must stay defined and leave only finite
// values; a weight sum of 0 takes no correction; a value beyond the single
// range is held at +-FLT_MAX; a zone count outside 1..20 never leaves the
// table or loops without end.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "mirror_fixture.h"
#include "reduction/reduction.h"

namespace knifeedge {
namespace {

using test::TypedMirror;
using test::typed_run;

void expect_all_finite(const knifeedge::Run& run) {
    for (auto column : test::all_columns)
        for (int z = 0; z <= zone_rows; ++z)
            ASSERT_TRUE(std::isfinite((run.zones.*column)[z])) << "row " << z;
    const ReductionSummary& s = run.summary;
    for (float v : {s.radius_of_curvature, s.graph_x_scale, s.weighted_error_sum, s.weight_sum,
                    s.correction, s.edge_height, s.plot_height_max, s.plot_height_min,
                    s.accuracy_denominator, s.rounding_factor})
        ASSERT_TRUE(std::isfinite(v));
}

void expect_rows_untouched_from(const knifeedge::Run& run, int first) {
    for (auto column : test::all_columns)
        for (int z = first; z <= zone_rows; ++z)
            ASSERT_EQ((run.zones.*column)[z], test::untouched) << "row " << z;
}

TEST(BadInput, TypedValuesOfAnyKindLeaveOnlyFiniteValues) {
    const struct {
        const char* name;
        TypedMirror mirror;
    } cases[] = {
        {"equal radii", {1000, -1, {50, 50, 100}, {0, 1, 2}, 1}},
        {"radii that shrink", {1000, -1, {100, 80, 30}, {0, 0.2f, -0.4f}, 1}},
        {"last radius far below the others", {1000, -1, {50, 100, 1e-30f}, {0, 1, 0}, 1}},
        {"negative radii", {1000, -2, {-40, -70, -100}, {0, 0.5f, 1.3f}, 1}},
        {"outer radius 1e30", {1000, -1, {50, 1e30f}, {0, 1}, 1}},
        {"outer radii near the single limit", {1000, -1, {3e38f, 3.4e38f}, {0, 0}, 1}},
        {"reading 3e38", {1000, -1, {50, 100}, {3e38f, -3e38f}, 1000}},
        {"magnification 3e38", {1000, -1, {40, 70, 100}, {0, 0.5f, 1.3f}, 3e38f}},
        {"magnification -3e38", {1000, -1, {40, 70, 100}, {0, 0.5f, 1.3f}, -3e38f}},
        {"tiny magnification", {1000, -1, {40, 70, 100}, {0, 0.5f, 1.3f}, 1e-44f}},
        {"conic constant 3e38", {1000, 3e38f, {40, 70, 100}, {0, 0.5f, 1.3f}, 1}},
        {"tiny radii", {1000, -1, {1e-25f, 2e-25f}, {0, 1}, 1}},
        {"focal length 3e38", {3e38f, -1, {40, 70, 100}, {0, 0.5f, 1.3f}, 1}},
        {"focal length 0", {0, -1, {40, 70, 100}, {0, 0.5f, 1.3f}, 1}},
        {"negative focal length", {-500, -1, {40, 70, 100}, {0, 0.5f, 1.3f}, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        knifeedge::Run run = typed_run(c.mirror);
        const int n = static_cast<int>(c.mirror.outer_radii.size());
        test::mark_rows_from(run.zones, n + 1);
        run_reduction(run);
        expect_all_finite(run);
        expect_rows_untouched_from(run, n + 1);
    }
}

TEST(BadInput, RecordAsAtProgramStartStaysFinite) {
    knifeedge::Run run{};
    run_reduction(run);
    expect_all_finite(run);
    EXPECT_EQ(run.summary.accuracy_denominator, 0.0f);
}

// A weight sum of 0 leaves the mean of the errors undefined: the readings
// are then taken without a shift, and the corrected errors are the
// observed ones.
TEST(BadInput, WeightSumZeroTakesNoCorrection) {
    const struct {
        const char* name;
        TypedMirror mirror;
    } cases[] = {
        {"kn below the single range", {1000, -1, {40, 70, 100}, {0, 0.5f, 1.3f}, 1e-44f}},
        {"products below the single range", {1000, -1, {1e-25f, 2e-25f}, {0, 1}, 1}},
        // Zone 2's mean radius rounds to zone 1's and its width to minus
        // zone 1's, a power of two: the two weights cancel exactly, the
        // errors do not.
        {"last radius far below the others", {1000, -1, {64, 1e-6f}, {0, 1}, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        knifeedge::Run run = typed_run(c.mirror);
        run_reduction(run);
        ASSERT_EQ(run.summary.weight_sum, 0.0f);
        EXPECT_EQ(run.summary.correction, 0.0f);
        for (int z = 1; z <= static_cast<int>(c.mirror.outer_radii.size()); ++z)
            EXPECT_EQ(run.zones.corrected_error[z], run.zones.observed_error[z]) << z;
        expect_all_finite(run);
    }
}

TEST(BadInput, ValuesBeyondTheSingleRangeAreHeldAtItsLimit) {
    // Readings of 3e38 with magnification 1000: observed error x kn x width
    // is about 1.7e41.
    knifeedge::Run huge_reading = typed_run({1000, -1, {50, 100}, {-3e38f, 0}, 1000});
    run_reduction(huge_reading);
    EXPECT_EQ(huge_reading.zones.observed_error[1], 3e38f);
    EXPECT_EQ(huge_reading.summary.weighted_error_sum, FLT_MAX);

    // An outer radius of 1e30 puts drt0 near 6e55.
    knifeedge::Run huge_radius = typed_run({1000, -1, {50, 1e30f}, {0, 0}, 1});
    run_reduction(huge_radius);
    EXPECT_EQ(huge_radius.zones.mean_radius[2], 5e29f);
    EXPECT_EQ(huge_radius.zones.drt0[2], FLT_MAX);
    EXPECT_EQ(huge_radius.zones.drt1[2], FLT_MAX);

    // Two radii whose sum lies beyond the single range still have their
    // mean inside it: the sum is never stored.
    knifeedge::Run near_limit = typed_run({1000, -1, {3e38f, 3.4e38f}, {}, 1});
    run_reduction(near_limit);
    EXPECT_FLOAT_EQ(near_limit.zones.mean_radius[2], 3.2e38f);

    // A conic constant of 3e38 turns it the other way.
    knifeedge::Run huge_conic = typed_run({1000, 3e38f, {40, 70, 100}, {}, 1});
    run_reduction(huge_conic);
    EXPECT_EQ(huge_conic.zones.drt0[3], -FLT_MAX);
}

TEST(BadInput, ZoneCountOutsideTheTableNeverLeavesIt) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        float zone_count;
        int last_zone;  // rows 1..last_zone are computed
    } cases[] = {
        {std::nanf(""), 1}, {1e30f, 20}, {inf, 20}, {21, 20}, {-5, 1}, {0, 1}, {2.5f, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone_count);
        knifeedge::Run run;
        for (int z = 1; z <= zone_rows; ++z) {
            run.zones.outer_radius[z] = 10.0f * z;
            run.zones.reading[z] = 0.01f * z;
        }
        run.mirror.focal_length = 1000;
        run.mirror.conic_constant = -1;
        run.mirror.zone_count = c.zone_count;
        run.values.waves_per_mm = test::typed_waves_per_mm;
        run.values.vertical_magnification = 1;
        run_reduction(run);
        expect_all_finite(run);
        // Zone 1's width and mean radius come before any zone loop.
        EXPECT_EQ(run.zones.mean_radius[1], 5.0f);
        for (int z = 2; z <= zone_rows; ++z)
            EXPECT_EQ(run.zones.mean_radius[z], z <= c.last_zone ? 10.0f * z - 5.0f : 0.0f) << z;
    }
}

}  // namespace
}  // namespace knifeedge
