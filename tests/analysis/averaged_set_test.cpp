// Averaged sets: three sets around a known set give that set's figures and
// their spread; the height band is the standard errors propagated through
// the reduction (checked against the reduction itself, reading by
// reading); the outlier rule on simulated sittings.
#include "analysis/averaged_set.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "reduced_mirror.h"
#include "reduction/reduction.h"

namespace knifeedge::analysis {
namespace {

knifeedge::Run mirror(const std::vector<float>& readings, float magnification = 10) {
    return test::reduced_mirror(150, 1200, -1, {17.31f, 33.47f, 48.09f, 61.83f, 75}, readings, magnification);
}

// Readings that are sums of powers of two, so that known - d, known and
// known + d are singles and their mean is known exactly.
const std::vector<float> known = {0.0625f, 0.125f, 0.3125f, 0.5625f, 0.8125f};
const std::vector<float> spread = {0.015625f, 0.0078125f, 0.03125f, 0.0078125f, 0.015625f};

TEST(AveragedSet, ThreeSetsAroundAKnownSetGiveItsFiguresAndTheirSpread) {
    std::vector<float> low, high;
    for (int z = 0; z < 5; ++z) {
        low.push_back(known[z] - spread[z]);
        high.push_back(known[z] + spread[z]);
    }
    const knifeedge::Run a = mirror(low, 4), b = mirror(known, 4), c = mirror(high);
    const AveragedSet avg = average_sets({&a, &b, &c}, c);
    const knifeedge::Run reference = mirror(known);
    const Figures expected = figures_of_reduced(reference);
    for (int z = 0; z < 5; ++z) {
        EXPECT_EQ(avg.mean_mm[z], known[z]);
        // The sample deviation of {-d, 0, d} is d; its error of the mean d / sqrt 3.
        EXPECT_NEAR(avg.sd_mm[z], spread[z], 1e-12);
        EXPECT_NEAR(avg.se_mm[z], spread[z] / std::sqrt(3.0), 1e-12);
        EXPECT_EQ(avg.run.zones.height[z + 1], reference.zones.height[z + 1]);  // with the last set's Y = 10
    }
    EXPECT_EQ(avg.figures.pv_surface_lambda_n, expected.pv_surface_lambda_n);
    EXPECT_EQ(avg.figures.pv_wavefront_lambda_n, expected.pv_wavefront_lambda_n);
    EXPECT_EQ(avg.figures.profile.rms_wavefront_waves, expected.profile.rms_wavefront_waves);
    EXPECT_EQ(avg.figures.profile.rms_best_focus_waves, expected.profile.rms_best_focus_waves);
    EXPECT_EQ(avg.figures.profile.strehl, expected.profile.strehl);
    EXPECT_EQ(avg.figures.best_fit_conic, expected.best_fit_conic);
    ASSERT_TRUE(avg.errors.rms_best_focus_waves);
    EXPECT_GT(*avg.errors.rms_best_focus_waves, 0);
}

TEST(AveragedSet, TheHeightBandIsTheStandardErrorsPropagatedThroughTheReduction) {
    // The reduction is linear in the readings: the change of each height
    // for a step of one reading, taken from run_reduction itself, is the
    // row of the Jacobian; the band is sqrt(sum (J se)^2).
    const knifeedge::Run base = mirror(known);
    const std::vector<double> se = {0.01, 0.02, 0.005, 0.015, 0.03};
    const std::vector<double> band = height_band_waves(base, se);
    const float step = 0.25f;
    std::vector<double> variance(5, 0);
    for (int j = 0; j < 5; ++j) {
        std::vector<float> moved = known;
        moved[j] += step;
        const knifeedge::Run changed = mirror(moved);
        for (int k = 0; k < 5; ++k) {
            const double d = (changed.zones.height[k + 1] - base.zones.height[k + 1]) / 10.0 / step;
            variance[k] += d * d * se[j] * se[j];
        }
    }
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(band[k], std::sqrt(variance[k]), 1e-4 * std::sqrt(variance[k]) + 1e-9) << k;
    EXPECT_LT(band[4], band[2]);  // the edge is tied to the centre by the correction
}

TEST(AveragedSet, TheConicsErrorIsThatOfAWeightedLeastSquaresSlope) {
    // K is the slope of a weighted straight line through the readings over
    // x = m^2 / (2R), linear in the readings: its error is
    // sqrt(sum (w_j (x_j - mean x) / Sxx)^2 se_j^2), w = kn x zone_width.
    const knifeedge::Run base = mirror(known);
    const std::vector<double> se = {0.01, 0.02, 0.005, 0.015, 0.03};
    double sw = 0, swx = 0;
    std::vector<double> w(5), x(5);
    for (int z = 1; z <= 5; ++z) {
        w[z - 1] = static_cast<double>(base.zones.kn[z]) * base.zones.zone_width[z];
        const double m = base.zones.mean_radius[z];
        x[z - 1] = m * m / (2.0 * base.summary.radius_of_curvature);
        sw += w[z - 1];
        swx += w[z - 1] * x[z - 1];
    }
    double sxx = 0;
    for (int j = 0; j < 5; ++j) sxx += w[j] * (x[j] - swx / sw) * (x[j] - swx / sw);
    double variance = 0;
    for (int j = 0; j < 5; ++j) variance += std::pow(w[j] * (x[j] - swx / sw) / sxx * se[j], 2);
    const FigureErrors e = propagated_errors(base, se);
    ASSERT_TRUE(e.best_fit_conic);
    EXPECT_NEAR(*e.best_fit_conic, std::sqrt(variance), 1e-4 * std::sqrt(variance));
    ASSERT_TRUE(e.rms_best_focus_waves && e.strehl && e.pv_surface_lambda_n);
    EXPECT_GT(*e.rms_best_focus_waves, 0);
    // Readings without scatter give figures without error.
    const FigureErrors none = propagated_errors(base, {0, 0, 0, 0, 0});
    EXPECT_EQ(none.rms_wavefront_waves, 0.0);
    EXPECT_EQ(none.best_fit_conic, 0.0);
}

TEST(AveragedSet, OutliersOnTwoHundredSimulatedSittings) {
    // 200 sittings of 5 sets with normal scatter (0.02 mm) about readings of
    // the mirror: few false flags; a reading moved by 20 standard deviations
    // is flagged every time.
    std::mt19937_64 engine(7);
    std::normal_distribution<double> scatter(0, 0.02);
    int flagged = 0, readings = 0, caught = 0;
    for (int sitting = 0; sitting < 200; ++sitting) {
        std::vector<knifeedge::Run> sets;
        for (int s = 0; s < 5; ++s) {
            std::vector<float> r;
            for (int z = 0; z < 5; ++z) r.push_back(static_cast<float>(known[z] + scatter(engine)));
            sets.push_back(mirror(r));
        }
        std::vector<const knifeedge::Run*> pointers;
        for (const knifeedge::Run& s : sets) pointers.push_back(&s);
        flagged += static_cast<int>(outliers(pointers).size());
        readings += 25;
        const int set = sitting % 5, zone = 1 + sitting % 5;
        sets[set].zones.reading[zone] += sitting % 2 ? 0.4f : -0.4f;
        for (const ZoneFlag& f : outliers(pointers)) caught += f.set == static_cast<std::size_t>(set) && f.zone == zone;
    }
    EXPECT_LE(flagged, readings * 2 / 100);
    EXPECT_EQ(caught, 200);
}

TEST(AveragedSet, NoOutliersWithFewerThanFourSets) {
    const knifeedge::Run a = mirror(known), b = mirror(known);
    knifeedge::Run c = mirror(known);
    c.zones.reading[3] += 1;
    EXPECT_TRUE(outliers({&a, &b, &c}).empty());
    const knifeedge::Run d = mirror(known);
    const auto flags = outliers({&a, &b, &c, &d});
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].set, 2u);
    EXPECT_EQ(flags[0].zone, 3);
}

}  // namespace
}  // namespace knifeedge::analysis

namespace knifeedge::analysis {
namespace {

TEST(AveragedSet, ReadingsTypedToTwoDecimalsAreNotFlaggedForOneStep) {
    // Most readings agree exactly, so the median distance is 0; a step of
    // 0.01 or 0.02 mm is the typing's resolution, not an outlier; 0.1 is.
    const knifeedge::Run a = mirror({0, 0.15f, 0.3f, 0.46f, 0.63f}), b = mirror({0, 0.15f, 0.3f, 0.46f, 0.63f}),
                         c = mirror({0, 0.16f, 0.3f, 0.46f, 0.63f}), d = mirror({0, 0.15f, 0.28f, 0.46f, 0.63f});
    EXPECT_TRUE(outliers({&a, &b, &c, &d}).empty());
    const knifeedge::Run e = mirror({0, 0.15f, 0.3f, 0.56f, 0.63f});
    const auto flags = outliers({&a, &b, &c, &d, &e});
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].set, 4u);
    EXPECT_EQ(flags[0].zone, 4);
}

}  // namespace
}  // namespace knifeedge::analysis

namespace knifeedge::analysis {
namespace {

TEST(AveragedSet, TheErrorOfLambdaOverNIsThatOfThePVOverItsSquare) {
    // n = 2 / P, with P the wavefront's P-V in waves: an error dP of the P-V
    // is an error 2 dP / P^2 of n, and half that of the wavefront's n / 2.
    // dP is taken here from the reductions of one zone's reading moved by
    // its standard error either way.
    const knifeedge::Run base = mirror(known);
    const double se = 0.015625;  // a power of two: the moved readings are singles
    std::vector<float> up = known, down = known;
    up[2] += static_cast<float>(se);
    down[2] -= static_cast<float>(se);
    const double p = figures_of_reduced(base).profile.pv_wavefront_waves;
    const double dp = std::fabs(figures_of_reduced(mirror(up)).profile.pv_wavefront_waves -
                                figures_of_reduced(mirror(down)).profile.pv_wavefront_waves) /
                      2;
    // Far from one wave, where dP / P and dP / P^2 would agree.
    ASSERT_TRUE(p < 0.5 || p > 2) << p;
    const FigureErrors e = propagated_errors(base, {0, 0, se, 0, 0});
    ASSERT_TRUE(e.pv_surface_lambda_n && e.pv_wavefront_lambda_n);
    EXPECT_NEAR(*e.pv_surface_lambda_n, 2 * dp / (p * p), 1e-6 * (2 * dp / (p * p)));
    EXPECT_NEAR(*e.pv_wavefront_lambda_n, dp / (p * p), 1e-6 * (dp / (p * p)));
}

TEST(AveragedSet, TheMedianOfAnEvenCountIsTheMeanOfItsTwoMiddleReadings) {
    // Four sets alike but for zone 3: 0.29, 0.28, 0.32, 0.36.  Typed to two
    // decimals, so the robust scatter is the step 0.01 mm and the limit
    // 0.05 mm.  0.36 is 0.06 from the median 0.30 and is flagged; from the
    // upper middle reading, 0.32, it would be only 0.04.
    const std::vector<float> zone3 = {0.29f, 0.28f, 0.32f, 0.36f};
    std::vector<knifeedge::Run> sets;
    for (const float r : zone3) sets.push_back(mirror({0, 0.15f, r, 0.46f, 0.63f}));
    const auto flags = outliers({&sets[0], &sets[1], &sets[2], &sets[3]});
    ASSERT_EQ(flags.size(), 1u);
    EXPECT_EQ(flags[0].set, 3u);
    EXPECT_EQ(flags[0].zone, 3);
}

}  // namespace
}  // namespace knifeedge::analysis
