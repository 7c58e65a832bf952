// The Couder criterion against answers worked by hand: exact ideal readings,
// one zone offset in a three-zone mirror, the best focus against a fine grid
// of foci, the Millies-Lacroix tolerance of a 150 mm f/8 mirror, the
// criterion's standard error, and the zones that stand highest and lowest.
#include "analysis/couder_criterion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "analysis/profile_figures.h"
#include "analysis/zone_extremes.h"
#include "reduced_mirror.h"
#include "reduction/extended_arithmetic.h"

namespace knifeedge::analysis {
namespace {

double largest_at(const std::vector<double>& departure, const std::vector<double>& weight, double c) {
    double worst = 0;
    for (std::size_t i = 0; i < departure.size(); ++i) worst = std::max(worst, weight[i] * std::fabs(departure[i] - c));
    return worst;
}

TEST(CouderCriterion, ExactIdealReadingsGiveZeroInEveryZone) {
    // drt1 = -b (h^2 - h1^2) / (2R), on any zero of the readings.
    for (float conic : {-1.0f, 0.0f, -0.5f, -1.6f}) {
        for (double zero : {0.0, 0.37}) {
            knifeedge::Run run = test::reduced_mirror(250, 1250, conic, {40, 70, 90, 105, 118, 125}, {}, 10);
            const long double r = run.summary.radius_of_curvature, h1 = run.zones.mean_radius[1];
            for (int z = 1; z <= 6; ++z) {
                const long double h = run.zones.mean_radius[z];
                run.zones.reading[z] = stored_single(zero - conic * (h * h - h1 * h1) / (2 * r));
            }
            const auto c = couder_criterion(run);
            ASSERT_TRUE(c);
            for (double ratio : c->ratio) EXPECT_NEAR(ratio, 0, 1e-4) << conic << " " << zero;
            EXPECT_NEAR(c->shift_mm, zero, 1e-6);
            EXPECT_TRUE(c->pass);
        }
    }
}

TEST(CouderCriterion, OneZoneOffsetInAThreeZoneMirror) {
    // A sphere (drt1 = 0) of 100 mm, f = 500 mm, R = 1000 mm, zones to 20,
    // 35 and 50 mm: mean radii h = 10, 27.5, 42.5 mm; rho = 1.22 x 0.00056
    // x 500 / 100 = 0.003416 mm.  Zone 2 reads delta = 0.1 mm, the others 0.
    // At c = 0, |TA|/rho of zone 2 would be 0.1 x 27.5 / (1000 x 0.003416)
    // = 0.805.  Weights w = h / (R rho) = 2.927, 8.050, 12.441; the pairs
    // bound the largest by |delta_i - delta_j| / (1/w_i + 1/w_j): (1,2)
    // 0.215, (2,3) 0.489, (1,3) 0, so zones 2 and 3 set the focus where
    // w2 (0.1 - c) = w3 c: c = 0.1 w2 / (w2 + w3) = 0.03929 mm, and
    // TA/rho = -0.1150, 0.4888, -0.4888.
    knifeedge::Run run = test::reduced_mirror(100, 500, 0, {20, 35, 50}, {0, 0.1f, 0}, 10);
    const auto c = couder_criterion(run);
    ASSERT_TRUE(c);
    const double rho = 1.22 * 0.00056 * 500 / 100, delta = 0.1f;
    EXPECT_NEAR(c->spot_radius_mm, rho, 1e-12);
    const double w1 = 10 / (1000 * rho), w2 = 27.5 / (1000 * rho), w3 = 42.5 / (1000 * rho);
    const double shift = delta * w2 / (w2 + w3);
    EXPECT_NEAR(c->shift_mm, shift, 1e-9);
    ASSERT_EQ(c->ratio.size(), 3u);
    EXPECT_NEAR(c->ratio[0], -shift * w1, 1e-7);
    EXPECT_NEAR(c->ratio[1], (delta - shift) * w2, 1e-7);
    EXPECT_NEAR(c->ratio[2], -shift * w3, 1e-7);
    EXPECT_NEAR(c->ratio[1], 0.4888, 1e-4);
    EXPECT_NEAR(c->largest, (delta - shift) * w2, 1e-7);
    EXPECT_TRUE(c->pass);
    EXPECT_TRUE(c->worst_zone == 2 || c->worst_zone == 3);

    // Five times the offset: 2.444 > 1 fails.
    const auto worse = couder_criterion(test::reduced_mirror(100, 500, 0, {20, 35, 50}, {0, 0.5f, 0}, 10));
    EXPECT_NEAR(worse->largest, 0.5f * w2 * w3 / (w2 + w3), 1e-6);
    EXPECT_FALSE(worse->pass);

    // Its standard error: the largest is delta2 / (1/w2 + 1/w3) near this
    // point, so an SE s of zone 2 alone gives s / (1/w2 + 1/w3).
    EXPECT_NEAR(*criterion_error(run, {0, 0.004, 0}), 0.004 / (1 / w2 + 1 / w3), 1e-5);
    EXPECT_NEAR(*criterion_error(run, {0, 0, 0}), 0, 1e-12);
}

TEST(CouderCriterion, BestFocusIsTheTrueMinimax) {
    std::mt19937 engine(28);
    std::uniform_int_distribution<int> zones(3, 10);
    std::uniform_real_distribution<double> departure(-0.3, 0.3), weight(0.5, 40);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = zones(engine);
        std::vector<double> d(n), w(n);
        for (int i = 0; i < n; ++i) d[i] = departure(engine), w[i] = weight(engine);
        const double c = minimax_shift(d, w);
        const double best = largest_at(d, w, c);
        const auto [low, high] = std::minmax_element(d.begin(), d.end());
        const int steps = 20000;
        for (int k = 0; k <= steps; ++k) {
            const double g = *low + (*high - *low) * k / steps;
            ASSERT_GE(largest_at(d, w, g), best - 1e-12) << "trial " << trial << " c " << c << " grid " << g;
        }
    }
}

TEST(CouderCriterion, BestFocusOfFewOrWeightlessZones) {
    EXPECT_EQ(minimax_shift({0.2}, {3}), 0.2);
    EXPECT_EQ(minimax_shift({0.2, 0.5}, {0, 3}), 0.5);      // weight 0 does not count
    EXPECT_NEAR(minimax_shift({0.0, 0.3}, {1, 2}), 0.2, 1e-15);  // 1 c = 2 (0.3 - c)
    EXPECT_EQ(minimax_shift({}, {}), 0);
}

TEST(CouderCriterion, MilliesLacroixToleranceOfA150mmF8Mirror) {
    // rho = 1.22 x 0.00056 x 1200 / 150 = 0.0054656 mm, R = 2400 mm, rho R =
    // 13.11744 mm^2; mean radii 14.5, 36, 49, 60.5, 70.5 mm.
    const knifeedge::Run run = test::reduced_mirror(150, 1200, -1, {29, 43, 55, 66, 75}, {0, 0.15f, 0.3f, 0.46f, 0.63f}, 100);
    const auto c = couder_criterion(run);
    ASSERT_TRUE(c);
    EXPECT_NEAR(c->spot_radius_mm, 0.0054656, 1e-10);
    const double expected[] = {0.904651, 0.364373, 0.267703, 0.216817, 0.186063};
    ASSERT_EQ(c->tolerance_mm.size(), 5u);
    for (int z = 0; z < 5; ++z) EXPECT_NEAR(c->tolerance_mm[z], expected[z], 1e-6) << "zone " << z + 1;
    // The envelope is where |TA| = rho: a departure of tolerance gives 1.
    for (int z = 0; z < 5; ++z)
        EXPECT_NEAR(c->tolerance_mm[z] * c->radius_mm[z] / (c->radius_of_curvature_mm * c->spot_radius_mm), 1, 1e-12);
}

TEST(CouderCriterion, NoneWithoutAMirror) {
    knifeedge::Run run = test::reduced_mirror(100, 500, 0, {20, 35, 50}, {0, 0.1f, 0}, 10);
    run.summary.radius_of_curvature = 0;
    EXPECT_FALSE(couder_criterion(run));
    EXPECT_FALSE(criterion_error(run, {0.01, 0.01, 0.01}));
}

// The polygon's least-squares a + b r^2 over the disc, by a dense midpoint
// sum of r dr, and the residuals at its points.
std::vector<double> residuals_by_sum(const Profile& p) {
    double s1 = 0, sx = 0, sxx = 0, sy = 0, sxy = 0;
    const int steps = 200000;
    const double edge = p.radius_mm.back();
    for (int k = 0; k < steps; ++k) {
        const double r = edge * (k + 0.5) / steps;
        std::size_t i = 1;
        while (p.radius_mm[i] < r) ++i;
        const double t = (r - p.radius_mm[i - 1]) / (p.radius_mm[i] - p.radius_mm[i - 1]);
        const double h = p.height_waves[i - 1] + t * (p.height_waves[i] - p.height_waves[i - 1]);
        const double x = r * r;
        s1 += r, sx += r * x, sxx += r * x * x, sy += r * h, sxy += r * x * h;
    }
    const double b = (s1 * sxy - sx * sy) / (s1 * sxx - sx * sx), a = (sy - b * sx) / s1;
    std::vector<double> out;
    for (std::size_t i = 0; i < p.radius_mm.size(); ++i) out.push_back(p.height_waves[i] - a - b * p.radius_mm[i] * p.radius_mm[i]);
    return out;
}

TEST(ZoneExtremes, HighestAndLowestAgainstTheBestFocus) {
    // A piston alone leaves nothing (a polygon of one height is that
    // height); other profiles leave what a dense sum of the same fit leaves,
    // and the highest and lowest zone edges among those.
    const Profile piston{{0, 20, 35, 50, 60}, {0.1, 0.1, 0.1, 0.1, 0.1}};
    for (double h : best_focus_heights_waves(piston)) EXPECT_NEAR(h, 0, 1e-12);
    for (const Profile& p : {Profile{{0, 20, 35, 50, 60}, {0, 0, 0.05, 0, -0.05}},
                             Profile{{0, 30, 52.5, 68.2, 80.4, 90.9, 100}, {0, -0.02, 0.01, 0.04, 0.02, -0.01, 0.03}}}) {
        const std::vector<double> got = best_focus_heights_waves(p), want = residuals_by_sum(p);
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << i;
        const auto e = zone_extremes(p);
        ASSERT_TRUE(e);
        const auto high = std::max_element(want.begin() + 1, want.end()), low = std::min_element(want.begin() + 1, want.end());
        EXPECT_EQ(e->highest_zone, high - want.begin());
        EXPECT_EQ(e->lowest_zone, low - want.begin());
        EXPECT_NEAR(e->highest_nm, *high * 560, 1e-3);
        EXPECT_NEAR(e->lowest_nm, *low * 560, 1e-3);
    }
    EXPECT_FALSE(zone_extremes(Profile{{0}, {0}}));
}

}  // namespace
}  // namespace knifeedge::analysis
