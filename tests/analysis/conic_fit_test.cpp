// The best-fitting conic of readings computed for a known conic, with and
// without a constant shift, and its correction in per cent of the target.
#include "analysis/conic_fit.h"

#include <gtest/gtest.h>

#include "reduction/extended_arithmetic.h"
#include "reduced_mirror.h"
#include "reduction/reduction.h"

namespace knifeedge::analysis {
namespace {

knifeedge::Run mirror(float target) {
    return test::reduced_mirror(200, 1000, target, {30, 52.5f, 68.2f, 80.4f, 90.9f, 100}, {}, 10);
}

TEST(ConicFit, ReadingsOfAConicGiveThatConicBack) {
    // reading = shift - K m^2 / (2R) for K from a sphere to a hyperboloid,
    // on a paraboloid as the target: correction_percent = 100 K / -1.
    for (double k : {-1.0, -0.5, 0.0, -0.25, -1.3}) {
        for (double shift : {0.0, 0.4}) {
            knifeedge::Run run = mirror(-1);
            const long double r = run.summary.radius_of_curvature;
            for (int z = 1; z <= 6; ++z) {
                const long double m = run.zones.mean_radius[z];
                run.zones.reading[z] = stored_single(shift - k * m * m / (2 * r));
            }
            run_reduction(run);
            const std::optional<double> fit = best_fit_conic(run);
            ASSERT_TRUE(fit);
            EXPECT_NEAR(*fit, k, 1e-5) << k << " " << shift;
            EXPECT_NEAR(*correction_percent(*fit, -1), -100 * k, 1e-3);
            const std::optional<ConicLine> line = best_fit_line(run);
            ASSERT_TRUE(line);
            EXPECT_EQ(line->conic, *fit);
            EXPECT_NEAR(line->offset_mm, shift, 1e-6) << k << " " << shift;
        }
    }
}

TEST(ConicFit, PerCentOfTheTargetAndNoneForASphere) {
    EXPECT_DOUBLE_EQ(*correction_percent(-0.5, -1), 50);
    EXPECT_DOUBLE_EQ(*correction_percent(-0.6, -1.2f), 100 * -0.6 / static_cast<double>(-1.2f));
    EXPECT_FALSE(correction_percent(-0.5, 0));
}

TEST(ConicFit, ZonesThatCannotTellAConicGiveNone) {
    knifeedge::Run run = mirror(-1);
    run.summary.radius_of_curvature = 0;
    EXPECT_FALSE(best_fit_conic(run));
    knifeedge::Run flat = mirror(-1);
    for (int z = 1; z <= 6; ++z) flat.zones.mean_radius[z] = 40;  // one mean radius for every zone
    EXPECT_FALSE(best_fit_conic(flat));
}

}  // namespace
}  // namespace knifeedge::analysis
