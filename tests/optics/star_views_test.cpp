// The star's views over a surface: a paraboloid is perfect against itself,
// a sphere against the paraboloid is not, and inside and outside focus
// differ only when the mirror has spherical aberration; focuser travel to
// waves as delta / (8 N^2 lambda); a grid past the limit refused.
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "optics/star_views.h"

namespace knifeedge::optics {
namespace {

constexpr double lambda_mm = 0.00056;

double difference(const GreyImage& a, const GreyImage& b) {
    double worst = 0;
    for (std::size_t i = 0; i < a.grey.size(); ++i) worst = std::max(worst, std::fabs(double{a.grey[i]} - b.grey[i]));
    return worst;
}

TEST(StarViews, ParaboloidIsPerfectAndTheSphereIsNot) {
    StarOptions options;
    options.wavelength_mm = lambda_mm;
    options.samples_across = 128;
    const Surface paraboloid(150, 2400, -1), sphere(150, 2400, 0);  // f/8
    const StarFigures perfect = star_figures(paraboloid, options);
    EXPECT_NEAR(perfect.strehl, 1, 1e-4);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(perfect.encircled_energy[i], perfect.perfect_encircled_energy[i], 1e-6);
        EXPECT_NEAR(perfect.mtf[i], perfect.perfect_mtf[i], 1e-6);
    }
    // The sphere against the paraboloid: r^4 / (8 R^3) high on the glass,
    // about a wave P-V on the wavefront at the edge, clearly worse.
    const StarFigures f = star_figures(sphere, options);
    EXPECT_LT(f.strehl, 0.99);
    EXPECT_LT(f.encircled_energy[0], f.perfect_encircled_energy[0]);
    // Its focus lies inside the paraxial one (the edge focuses short).
    EXPECT_LT(f.best_focus_mm, 0);
    // Inside and outside focus alike for the paraboloid, unlike for the sphere.
    EXPECT_LT(difference(star_image(paraboloid, options, -4, 64), star_image(paraboloid, options, 4, 64)), 0.02);
    EXPECT_GT(difference(star_image(sphere, options, -4, 64), star_image(sphere, options, 4, 64)), 0.2);
}

TEST(StarViews, TravelToWavesAndGridsPastTheLimit) {
    StarOptions options;
    options.wavelength_mm = lambda_mm;
    const Surface mirror(200, 2400, -1);  // f/6
    EXPECT_NEAR(star_defocus_waves(mirror, options, 1.0), 1.0 / (8 * 36 * lambda_mm), 1e-9);
    EXPECT_NEAR(star_defocus_waves(mirror, options, -0.5), -0.5 / (8 * 36 * lambda_mm), 1e-9);
    EXPECT_THROW(star_image(mirror, options, 5000, 64), std::invalid_argument);
    const StarGrid wide = star_grid([](double rho) { return 5000 * rho * rho; }, options);
    EXPECT_FALSE(star_grid_refusal(wide).empty());
    EXPECT_TRUE(star_grid_refusal(star_grid([](double rho) { return 10 * rho * rho; }, options)).empty());
}

}  // namespace
}  // namespace knifeedge::optics
