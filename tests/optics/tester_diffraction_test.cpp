// The diffraction tester against what a person can check: a perfect sphere
// with the knife through the centre of the Airy disc gives the half-plane's
// closed form (the Hilbert transform of the disc); with a wide slit the
// sphere at its centre is an even grey; a paraboloid's diffraction null
// stands where the geometric one does, at sqrt(2 R d), and its Ronchi
// bands of a sphere count as D nu 2d / R.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "optics/shadowgram.h"
#include "optics/tester_diffraction.h"

namespace knifeedge::optics {
namespace {

constexpr double pi = std::numbers::pi;
constexpr double wavelength_mm = 0.00056;

// 200 mm, f/6.
const Surface sphere(200, 2400, 0);
const Surface paraboloid(200, 2400, -1);

TEST(DiffractionFoucault, SphereWithPointSourceIsTheHalfPlanesClosedForm) {
    // The knife at the focus of a perfect spherical wave passes the field
    // u/2 + (i/2) H[u] along each row, H the Hilbert transform: for a row
    // of the disc |x| < a, I = (1 + ln^2((a + x) / (a - x)) / pi^2) / 4.
    // The closed form is for one row alone on the line: the transform's
    // period holds eight diameters, so that its neighbours are far.
    const int side = 256;
    const GreyImage image =
        diffraction_foucault_image(sphere, Tester{0, 0}, Knife{0}, side, side, {wavelength_mm, 0, 8});
    double worst = 0;
    for (int row : {128, 100, 60}) {
        const double y = image.frame.y_mm(row) / 100;
        const double a = std::sqrt(1 - y * y);
        for (int column = 0; column < side; ++column) {
            const double x = image.frame.x_mm(column) / 100;
            if (std::fabs(x) > 0.8 * a) continue;
            const double l = std::log((a + x) / (a - x));
            worst = std::max(worst, std::fabs(image.at(column, row) - (1 + l * l / (pi * pi)) / 4));
        }
    }
    EXPECT_LT(worst, 0.01);
}

TEST(DiffractionFoucault, SphereAtItsCentreWithASlitIsEvenGrey) {
    // A slit of some twenty Airy radii, the knife through its image: half the
    // light of every zone passes, away from the edge's diffraction ring.
    const Tester tester{0, 0.2, SourceShape::slit};
    for (const auto& image : {diffraction_foucault_image(sphere, tester, Knife{0}, 200, 200, {wavelength_mm}),
                              foucault_image(sphere, tester, Knife{0}, 200, 200)}) {
        double low = 1, high = 0;
        for (int row = 0; row < 200; ++row)
            for (int column = 0; column < 200; ++column) {
                if (std::hypot(image.frame.x_mm(column), image.frame.y_mm(row)) > 85) continue;
                low = std::min<double>(low, image.at(column, row));
                high = std::max<double>(high, image.at(column, row));
            }
        EXPECT_NEAR(low, 0.5, 0.03);
        EXPECT_NEAR(high, 0.5, 0.03);
    }
}

// The mean grey of a square of pixels about the mirror's point (x, y).
double patch(const GreyImage& image, double x_mm, double y_mm) {
    const int column = static_cast<int>(std::floor(x_mm / image.frame.mm_per_px + image.frame.width_px / 2.0));
    const int row = static_cast<int>(std::floor(image.frame.height_px / 2.0 - y_mm / image.frame.mm_per_px));
    double sum = 0;
    for (int b = -1; b <= 1; ++b)
        for (int a = -1; a <= 1; ++a) sum += image.at(column + a, row + b);
    return sum / 9;
}

TEST(DiffractionFoucault, ParaboloidsNullIsTheGeometricOne) {
    // Knife through the axis: a narrow zone at radius r is equally bright
    // left and right of the centre where the stage stands at its null,
    // r^2 / 2R for a paraboloid with the source moving with the knife.
    // Found by bisection on the stage's offset, in both models.  Diffraction
    // blurs the knife's cut over the Airy disc at the centre of curvature
    // (radius a = 1.22 lambda R / D): the two nulls must agree within the
    // stage's travel that moves the zone's rays by that radius, a R / 2r
    // (the rays land at 2 r (d - null) / R from the axis).
    const Tester slit{0, 0.01, SourceShape::slit};
    const double airy_mm = 1.22 * wavelength_mm * 2400 / 200;
    for (double r : {40.0, 60.0, 80.0}) {
        const double null_mm = r * r / (2 * 2400);
        for (bool diffracted : {false, true}) {
            auto unbalance = [&](double d) {
                Tester t = slit;
                t.offset_mm = d;
                const GreyImage image =
                    diffracted ? diffraction_foucault_image(paraboloid, t, Knife{0}, 128, 128, {wavelength_mm})
                               : foucault_image(paraboloid, t, Knife{0}, 128, 128);
                return patch(image, -r, 0) - patch(image, r, 0);
            };
            double lo = null_mm - 0.3, hi = null_mm + 0.3;
            const bool rising = unbalance(lo) < unbalance(hi);
            ASSERT_NE(unbalance(lo) < 0, unbalance(hi) < 0) << r;
            while (hi - lo > 0.0005) {
                const double mid = (lo + hi) / 2;
                ((unbalance(mid) < 0) == rising ? lo : hi) = mid;
            }
            // The geometric one to the patch's pixels, the diffraction one
            // to the Airy disc.
            const double tolerance = diffracted ? airy_mm * 2400 / (2 * r) : 0.02;
            EXPECT_NEAR((lo + hi) / 2, null_mm, tolerance) << r << (diffracted ? " diffracted" : " geometric");
        }
    }
}

// Where the grey passes one half along a row, in mm from the centre,
// within the middle of the row's chord.
std::vector<double> half_crossings_mm(const GreyImage& image, int row, double within_mm) {
    std::vector<double> at;
    for (int column = 1; column < image.frame.width_px; ++column) {
        const double x = image.frame.x_mm(column);
        if (std::fabs(x) > within_mm) continue;
        const double a = image.at(column - 1, row) - 0.5, b = image.at(column, row) - 0.5;
        if ((a < 0) != (b < 0)) at.push_back(x - image.frame.mm_per_px * (1 - a / (a - b)));
    }
    return at;
}

TEST(DiffractionRonchi, SpheresBandsAreStraightAndCountAsTheBlurOverThePeriod) {
    // The source's image is 2d from the grating: D 2d / R wide, as many
    // bands (a clear and a dark one each) as lines across it, straight
    // along y.  A slit of a fifth of a line smooths the finer fringes.
    const Grating grating = grating_of_lines_per_inch(100);
    for (double d : {-4.0, 3.0, 6.0}) {
        const Tester tester{d, 0.05, SourceShape::slit};
        const GreyImage image = diffraction_ronchi_image(sphere, tester, grating, 256, 256, {wavelength_mm});
        const double expected = 200 * std::fabs(2 * d) / 2400 / grating.period_mm;
        const std::vector<double> centre = half_crossings_mm(image, 128, 99);
        EXPECT_NEAR(centre.size() / 2.0, expected, 0.5 + 0.5) << d;  // a band cut by the edge counts a half
        // Straight: rows up to half the radius cross at the same places.
        for (int row : {96, 64}) {
            const double chord = std::sqrt(100.0 * 100 - std::pow(image.frame.y_mm(row), 2));
            for (double x : half_crossings_mm(image, row, chord - 15)) {
                double nearest = 1e9;
                for (double c : centre) nearest = std::min(nearest, std::fabs(c - x));
                EXPECT_LT(nearest, 2 * image.frame.mm_per_px) << d << " row " << row << " x " << x;
            }
        }
    }
}

TEST(DiffractionGrid, PastTheLimitIsRefusedNotAllocated) {
    // A knife far from the centre of curvature needs a wide knife plane.
    const DiffractionGrid grid = diffraction_grid(sphere, Tester{400, 0}, wavelength_mm, 256);
    EXPECT_GT(grid.bytes, max_image_bytes);
    EXPECT_FALSE(diffraction_grid_refusal(grid).empty());
    EXPECT_THROW(diffraction_foucault_image(sphere, Tester{400, 0}, Knife{0}, 256, 256, {wavelength_mm}),
                 std::invalid_argument);
    const DiffractionGrid small = diffraction_grid(sphere, Tester{1, 0}, wavelength_mm, 256);
    EXPECT_TRUE(diffraction_grid_refusal(small).empty());
    EXPECT_EQ(small.samples_across % 256, 0);
    EXPECT_GE(small.transform, 2 * small.samples_across);
}

}  // namespace
}  // namespace knifeedge::optics
