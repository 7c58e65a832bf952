// The diffraction tester against what a person can check: a perfect sphere
// with the knife through the centre of the Airy disc gives the half-plane's
// closed form (the Hilbert transform of the disc); with a wide slit the
// sphere at its centre is an even grey; a paraboloid's diffraction null
// stands where the geometric one does, at sqrt(2 R d), and its Ronchi
// bands of a sphere count as D nu 2d / R.  Behind a Couder mask the field
// passes only its windows: with the knife withdrawn the picture is the
// windows themselves, with the knife through the centre each row is the
// Hilbert transform of the row's windows, and a sphere at its centre is
// balanced in every opening pair.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "optics/couder_mask.h"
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

// One opening pair: the ring from inner to outer over +-20 degrees either
// side of the cut.
CouderMask one_pair(double inner_mm, double outer_mm) {
    CouderMask mask;
    mask.zones = {{1, inner_mm, outer_mm, 0.5 * (inner_mm + outer_mm)}};
    mask.half_angle_rad = 20 * pi / 180;
    return mask;
}

TEST(DiffractionBehindAMask, KnifeWithdrawnShowsTheWindowsAndTheirArea) {
    // Nothing in the knife plane: the transform and its inverse give the
    // masked field back, 1 within the windows and 0 outside, and the light
    // summed over the picture is the field's (Parseval): the windows' area,
    // 2 (20 degrees) (outer^2 - inner^2), less what the samples cut by a
    // window's side lose, an amplitude s of the open share s giving s^2 of
    // light: a sixth of a sample along each side.
    const CouderMask mask = one_pair(40, 80);
    DiffractionOptions options{wavelength_mm};
    options.mask = &mask;
    const GreyImage image = diffraction_foucault_image(sphere, Tester{0, 0.05}, Knife{-1e6}, 200, 200, options);
    const double px = image.frame.mm_per_px, half = 20 * pi / 180;
    double light = 0, worst_open = 0, worst_shut = 0;
    for (int row = 0; row < 200; ++row)
        for (int column = 0; column < 200; ++column) {
            const double x = image.frame.x_mm(column), y = image.frame.y_mm(row);
            const double r = std::hypot(x, y), angle = std::atan2(std::fabs(y), std::fabs(x));
            light += image.at(column, row) * px * px;
            // Two pixels from every side of a window, either way.
            const double from_sides = std::min({std::fabs(r - 40), std::fabs(r - 80), r * std::fabs(std::sin(angle - half))});
            if (from_sides < 2 * px) continue;
            if (r > 40 && r < 80 && angle < half)
                worst_open = std::max(worst_open, std::fabs(image.at(column, row) - 1.0));
            else
                worst_shut = std::max(worst_shut, static_cast<double>(image.at(column, row)));
        }
    EXPECT_LT(worst_open, 1e-4);
    EXPECT_LT(worst_shut, 1e-4);
    const double area = 2 * half * (80.0 * 80 - 40.0 * 40);
    const double sides_mm = 2 * (2 * 40 + 2 * half * (40 + 80));
    const double sample_mm = 200.0 / diffraction_grid(sphere, Tester{0, 0.05}, wavelength_mm, 200).samples_across;
    EXPECT_NEAR(light, area - sides_mm * sample_mm / 6, 0.002 * area);
}

TEST(DiffractionBehindAMask, EachRowIsTheHalfPlanesClosedFormOfItsWindows) {
    // The mask's two sectors over the whole radius: the row at height y is
    // open over x1 < |x| < x2, x1 = |y| / tan 20 degrees, x2 the disc's
    // chord.  The knife at the focus of the sphere passes (u + i H[u]) / 2,
    // H[u](x) = (ln|(x - x1) / (x - x2)| + ln|(x + x2) / (x + x1)|) / pi,
    // so the picture is (u + H^2) / 4: in the gap between the windows too,
    // dark only where the two windows' transforms cancel, at x = 0.  Rows
    // above the windows stay dark: the knife's edge runs along y.
    const CouderMask mask = one_pair(0, 100);
    DiffractionOptions options{wavelength_mm, 0, 8};
    options.mask = &mask;
    const int side = 256;
    const GreyImage image = diffraction_foucault_image(sphere, Tester{0, 0}, Knife{0}, side, side, options);
    const double px = image.frame.mm_per_px, slope = std::tan(20 * pi / 180);
    // The closed form's mean over the pixel, from 8 x 8 points in it.
    auto expected = [&](int column, int row) {
        double sum = 0;
        for (int b = 0; b < 8; ++b)
            for (int a = 0; a < 8; ++a) {
                const double x = std::fabs(image.frame.x_mm(column) + ((a + 0.5) / 8 - 0.5) * px);
                const double y = std::fabs(image.frame.y_mm(row) + ((b + 0.5) / 8 - 0.5) * px);
                const double x1 = y / slope, x2 = std::sqrt(100 * 100 - y * y);
                if (x1 >= x2) continue;  // a row above the windows
                const double h = (std::log(std::fabs((x - x1) / (x - x2))) + std::log((x + x2) / (x + x1))) / pi;
                sum += ((x > x1 ? 1 : 0) + h * h) / 4;
            }
        return sum / 64;
    };
    double worst = 0;
    // Rows 5.9, 13.7 and 21.5 mm from the cut; the windows reach 34 mm.
    for (int row : {120, 110, 100}) {
        const double y = std::fabs(image.frame.y_mm(row));
        const double x1 = y / slope, x2 = std::sqrt(100 * 100 - y * y);
        for (int column = 0; column < side; ++column) {
            const double x = std::fabs(image.frame.x_mm(column));
            // Away from the log's poles at the windows' sides.
            if (std::fabs(x - x1) < 4 * px || x > 0.9 * x2) continue;
            worst = std::max(worst, std::fabs(image.at(column, row) - expected(column, row)));
        }
    }
    EXPECT_LT(worst, 0.01);
    const int above = static_cast<int>(side / 2 - 100 * std::sin(20 * pi / 180) / px) - 3;
    double stray = 0;
    for (int row = 0; row < above; ++row)
        for (int column = 0; column < side; ++column) stray = std::max(stray, static_cast<double>(image.at(column, row)));
    EXPECT_LT(stray, 1e-6);
}

TEST(DiffractionBehindAMask, SphereAtItsCentreBalancesEveryOpeningPair) {
    // At its centre of curvature a sphere's field is real and even along
    // each row, so whatever the knife passes the picture is the same left
    // and right: each opening pair is balanced, for any cut and any slit.
    // Off the centre the field is no longer real, and the knife off the
    // axis then unbalances the pair.
    const CouderMask mask = one_pair(50, 70);
    DiffractionOptions options{wavelength_mm};
    options.mask = &mask;
    auto sides = [&](const Tester& tester, double cut_mm) {
        const GreyImage image = diffraction_foucault_image(sphere, tester, Knife{cut_mm}, 160, 160, options);
        double left = 0, right = 0;
        for (int row = 0; row < 160; ++row)
            for (int column = 0; column < 160; ++column) {
                const double x = image.frame.x_mm(column);
                (x < 0 ? left : right) += image.at(column, row);
            }
        return std::pair{left, right};
    };
    for (double cut_mm : {0.0, 0.004, -0.01}) {
        const auto [left, right] = sides(Tester{0, 0.02, SourceShape::slit}, cut_mm);
        EXPECT_GT(left, 0) << cut_mm;
        EXPECT_NEAR((left - right) / (left + right), 0, 1e-4) << cut_mm;
    }
    const auto [left, right] = sides(Tester{0.5, 0.02, SourceShape::slit}, 0.004);
    EXPECT_GT(std::fabs((left - right) / (left + right)), 0.05);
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
