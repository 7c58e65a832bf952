// The star's views over a surface: a paraboloid is perfect against itself,
// a sphere against the paraboloid is not, and inside and outside focus
// differ only when the mirror has spherical aberration; focuser travel to
// waves as delta / (8 N^2 lambda); a grid past the limit refused; a series
// of pictures at one defocus after another the same as each drawn alone,
// and a grid kept within its largest size.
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

// What a series keeps from one picture to the next (the wavefront's values,
// the FFT of the last grid) must not show: defoci whose grids differ, and
// the first again, each as star_image draws it alone.
TEST(StarViews, ASeriesDrawsEachDefocusAsItWouldBeDrawnAlone) {
    StarOptions options;
    options.wavelength_mm = lambda_mm;
    options.samples_across = 32;
    const Surface sphere(150, 1200, 0);  // f/4, under-corrected against the paraboloid
    StarSeries series(sphere, options);
    for (double defocus : {0.0, 3.0, -9.0, 3.0, 0.0}) {
        for (bool perfect : {false, true}) {
            const GreyImage alone = star_image(sphere, options, defocus, 48, perfect);
            const GreyImage kept = series.image(defocus, 48, perfect);
            EXPECT_EQ(kept.grey, alone.grey) << defocus << " " << perfect;
            EXPECT_EQ(kept.frame.mm_per_px, alone.frame.mm_per_px) << defocus;
        }
        EXPECT_TRUE(series.refusal(defocus).empty()) << defocus;
    }
    EXPECT_FALSE(series.refusal(5000).empty());
    EXPECT_THROW(series.image(5000, 48), std::invalid_argument);
}

// The largest grid gives up padding, down to two samples of the grid for
// each of the pupil's, and no more.
TEST(StarViews, TheLargestGridLowersThePaddingDownToTwo) {
    StarOptions options;
    options.wavelength_mm = lambda_mm;
    options.samples_across = 64;
    const auto defocus = [](double waves) { return [waves](double rho) { return waves * rho * rho; }; };
    EXPECT_EQ(star_grid(defocus(1), options).sampling.grid, 256);
    options.largest_grid = 256;
    EXPECT_EQ(star_grid(defocus(1), options).sampling.grid, 256);
    // Twelve waves: a blur of 2 x 24 + 6 lambda N needs 108 samples, 432
    // at the padding of four, 216 at two.
    const StarGrid twelve = star_grid(defocus(12), options);
    EXPECT_EQ(twelve.sampling.samples_across, 108);
    EXPECT_EQ(twelve.sampling.grid, 256);
    options.largest_grid = 128;
    EXPECT_EQ(star_grid(defocus(12), options).sampling.grid, 256);
    EXPECT_EQ(star_grid(defocus(1), options).sampling.grid, 128);
}

}  // namespace
}  // namespace knifeedge::optics
