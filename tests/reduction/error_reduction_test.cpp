// Observed and corrected errors, kn, slopes, height steps, heights, the
// correction and the lambda/n figure, from the worked mirrors.
#include <gtest/gtest.h>

#include <cmath>

#include "mirror_fixture.h"
#include "reduction/reduction.h"

namespace knifeedge {
namespace {

using test::TypedMirror;
using test::typed_run;

// Each call returns its own record, so the results of two mirrors can be held side by side and
// compared.
knifeedge::Run reduced(const TypedMirror& m) {
    knifeedge::Run run = typed_run(m);
    run_reduction(run);
    return run;
}

// n of lambda/n before its rounding, from the stored extremes.
double unrounded_accuracy(const knifeedge::Run& run) {
    // The extremes must differ, since a flat profile would divide by zero. Subtracting in double
    // keeps the difference from being rounded to single once more.
    return run.values.vertical_magnification /
           (double{run.summary.plot_height_max} - run.summary.plot_height_min);
}

TEST(ErrorReduction, TwoZoneMirrorReadings0And1) {
    const knifeedge::Run run = reduced(test::two_zone_mirror());
    const ZoneTable& t = run.zones;
    const ReductionSummary& s = run.summary;
    EXPECT_EQ(t.observed_error[1], 0.0f);
    // The theoretical reading less the typed one, 1.25 - 1; both are exact in binary, so the test
    // can ask for equality.
    EXPECT_EQ(t.observed_error[2], 0.25f);
    // Mean radius over the squared radius of curvature, times waves per mm and magnification: 25 /
    // 2000^2 * 1785.714.
    EXPECT_NEAR(t.kn[1], 0.0111607, 5e-8);
    EXPECT_NEAR(t.kn[2], 0.0334821, 5e-8);
    // Minus the mean of the observed errors, weighted by kn times width. The weights stand as 1 to
    // 3, so it is -(0 * 1 + 0.25 * 3) / 4.
    EXPECT_NEAR(s.correction, -0.1875, 5e-5);
    EXPECT_NEAR(t.corrected_error[1], -0.1875, 5e-5);
    EXPECT_NEAR(t.corrected_error[2], 0.0625, 5e-5);
    EXPECT_NEAR(t.dh[1], -0.104632, 5e-7);
    EXPECT_NEAR(t.dh[2], 0.104632, 5e-7);
    // Heights are the running sum of dh from the inner zone outwards; the two steps are equal and
    // opposite, so the edge comes back to about 0.
    EXPECT_NEAR(t.height[1], -0.104632, 5e-7);
    EXPECT_NEAR(t.height[2], 0.0, 1e-6);
    EXPECT_EQ(s.edge_height, t.height[2]);
    EXPECT_EQ(t.plot_height[1], t.height[1] + 80.0f);
    EXPECT_NEAR(s.plot_height_min, 79.89537, 1e-5);
    // Exact although the edge height is only near 0: singles around 80 lie about 7.6e-6 apart, so
    // a deviation below 1e-6 is lost when 80 is added.
    EXPECT_EQ(s.plot_height_max, 80.0f);
    EXPECT_NEAR(s.plot_height_max - s.plot_height_min, 0.10463, 1e-5);
    EXPECT_NEAR(unrounded_accuracy(run), 9.5575, 1e-3);
    // Below 10 two decimals are kept: 955.75 hundredths round to 956.
    EXPECT_FLOAT_EQ(s.accuracy_denominator, 9.56f);
    EXPECT_EQ(s.rounding_factor, 100.0f);
}

TEST(ErrorReduction, ThreeZoneMirrorAtMagnifications1And10) {
    const knifeedge::Run one = reduced(test::three_zone_mirror());
    TypedMirror m = test::three_zone_mirror();
    m.magnification = 10;
    const knifeedge::Run ten = reduced(m);

    for (const knifeedge::Run* run : {&one, &ten}) {
        SCOPED_TRACE(run->values.vertical_magnification);
        // Magnification is a factor of kn and so of both sums whose quotient is the correction,
        // where it cancels. It cancels in the lambda/n figure too, as the height range grows with
        // it.
        EXPECT_NEAR(run->summary.correction, -0.25875, 5e-6);
        EXPECT_NEAR(unrounded_accuracy(*run), 5.955, 5e-4);
        EXPECT_FLOAT_EQ(run->summary.accuracy_denominator, 5.96f);
        // The correction removes the weighted mean: the profile closes.
        EXPECT_NEAR(run->summary.edge_height, 0.0, 1e-5);
    }
    for (int z = 1; z <= 3; ++z) {
        SCOPED_TRACE(z);
        EXPECT_FLOAT_EQ(ten.zones.kn[z], 10 * one.zones.kn[z]);
        EXPECT_NEAR(ten.zones.slope[z], 10 * one.zones.slope[z], 1e-6);
        EXPECT_NEAR(ten.zones.dh[z], 10 * one.zones.dh[z], 1e-5);
        EXPECT_NEAR(ten.zones.height[z], 10 * one.zones.height[z], 1e-5);
        EXPECT_EQ(ten.zones.corrected_error[z], one.zones.corrected_error[z]);
    }
    // Heights of zero would pass the factor of ten above without proving anything.
    EXPECT_GT(std::fabs(one.zones.height[1]), 1e-3);
}

// Readings on the theoretical curve, or shifted from it by one amount c:
// no error is left, the profile is flat and its figure is 0.  The shifts
// are powers of two, so that the single arithmetic is exact.
TEST(ErrorReduction, ReadingsOnTheTheoreticalCurveGiveAFlatProfile) {
    const struct {
        const char* name;
        TypedMirror mirror;
        float shift;
    } cases[] = {
        {"two zones, on the curve", {1000, -1, {50, 100}, {0, 1.25f}, 1}, 0},
        {"two zones, shifted by 0.5", {1000, -1, {50, 100}, {0.5f, 1.75f}, 1}, 0.5f},
        {"two zones, shifted by -0.25", {1000, -1, {50, 100}, {-0.25f, 1}, 3}, -0.25f},
        {"sphere, on the curve", {800, 0, {30, 60, 90, 120}, {0, 0, 0, 0}, 1}, 0},
        {"sphere, shifted by 2", {800, 0, {30, 60, 90, 120}, {2, 2, 2, 2}, 1}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const knifeedge::Run run = reduced(c.mirror);
        const int n = static_cast<int>(c.mirror.outer_radii.size());
        // Every observed error is -c, so their weighted mean is -c whatever the weights, and the
        // correction is c.
        EXPECT_EQ(run.summary.correction, c.shift);
        for (int z = 1; z <= n; ++z) {
            SCOPED_TRACE(z);
            // For a shift of 0 this expects -0, which compares equal to 0.
            EXPECT_EQ(run.zones.observed_error[z], -c.shift);
            EXPECT_EQ(run.zones.corrected_error[z], 0.0f);
            EXPECT_EQ(run.zones.height[z], 0.0f);
            EXPECT_EQ(run.zones.plot_height[z], 80.0f);
        }
        EXPECT_EQ(run.summary.plot_height_max, 80.0f);
        EXPECT_EQ(run.summary.plot_height_min, 80.0f);
        // With no height difference there is no quotient to form, and the figure is 0.
        EXPECT_EQ(run.summary.accuracy_denominator, 0.0f);
    }
}

TEST(ErrorReduction, ReadingsShiftedByAnyAmountLeaveTheCorrectedErrors) {
    const knifeedge::Run base = reduced(test::three_zone_mirror());
    for (float c : {-0.3f, 0.07f, 1.9f}) {
        SCOPED_TRACE(c);
        TypedMirror m = test::three_zone_mirror();
        for (float& r : m.readings) r += c;
        const knifeedge::Run run = reduced(m);
        // These shifts are not exact in binary, hence the tolerance. Each error falls by c and the
        // correction rises by c: for 1.9 it goes from -0.25875 to 1.64125.
        EXPECT_NEAR(run.summary.correction, base.summary.correction + c, 1e-6);
        for (int z = 1; z <= 3; ++z)
            EXPECT_NEAR(run.zones.corrected_error[z], base.zones.corrected_error[z], 1e-6) << z;
    }
}

TEST(ErrorReduction, NegativeMagnificationTurnsTheProfileOver) {
    const knifeedge::Run positive = reduced(test::three_zone_mirror());
    TypedMirror m = test::three_zone_mirror();
    m.magnification = -1;
    const knifeedge::Run negative = reduced(m);

    // The sign of kn enters both weighted sums and cancels in their quotient. Rounding to nearest
    // treats both signs alike, so equality is exact.
    EXPECT_EQ(negative.summary.correction, positive.summary.correction);
    for (int z = 1; z <= 3; ++z) {
        SCOPED_TRACE(z);
        EXPECT_EQ(negative.zones.corrected_error[z], positive.zones.corrected_error[z]);
        EXPECT_EQ(negative.zones.kn[z], -positive.zones.kn[z]);
        EXPECT_EQ(negative.zones.slope[z], -positive.zones.slope[z]);
        EXPECT_EQ(negative.zones.dh[z], -positive.zones.dh[z]);
        EXPECT_EQ(negative.zones.height[z], -positive.zones.height[z]);
    }
    // The profile is mirrored about 80, so the highest and lowest points swap roles and their
    // distance stays.
    EXPECT_EQ(negative.summary.plot_height_max - negative.summary.plot_height_min,
              positive.summary.plot_height_max - positive.summary.plot_height_min);
    EXPECT_LT(negative.summary.accuracy_denominator, 0.0f);
    EXPECT_EQ(negative.summary.rounding_factor, 100.0f);
    // The value lies next to a half, so the tolerance admits both -5.95 and -5.96, each 0.005
    // away.
    EXPECT_NEAR(negative.summary.accuracy_denominator, -5.955, 0.0051);
}

}  // namespace
}  // namespace knifeedge
