// The geometric tester against known answers: the sphere at its centre of
// curvature, the Ronchi bands of a sphere, the paraboloid's Foucault null
// and its Ronchi band edges against a ray trace of the test's own.
#include "optics/shadowgram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "optics/couder_mask.h"

namespace knifeedge::optics {
namespace {

constexpr int size_px = 301;

// The columns of the image's middle row where the grey crosses 1/2, as
// fractional columns (linear between the two pixels' centres).
std::vector<double> crossings(const GreyImage& image, int row) {
    std::vector<double> at;
    for (int c = 0; c + 1 < image.frame.width_px; ++c) {
        const std::size_t i = static_cast<std::size_t>(row) * image.frame.width_px + c;
        if (!image.on_mirror[i] || !image.on_mirror[i + 1]) continue;
        const double a = image.grey[i] - 0.5, b = image.grey[i + 1] - 0.5;
        if ((a < 0) != (b < 0)) at.push_back(c + a / (a - b));
    }
    return at;
}

TEST(Foucault, SphereAtItsCentreOfCurvatureIsEvenGrey) {
    const Surface sphere(200, 2000, 0);
    for (SourceShape shape : {SourceShape::slit, SourceShape::pinhole}) {
        const GreyImage image = foucault_image(sphere, {0, 0.02, shape}, {0}, size_px, size_px);
        int on = 0;
        for (std::size_t i = 0; i < image.grey.size(); ++i) {
            if (!image.on_mirror[i]) continue;
            ++on;
            ASSERT_NEAR(image.grey[i], 0.5, 1e-4) << i;
        }
        EXPECT_NEAR(on, std::acos(-1.0) / 4 * size_px * size_px, 0.01 * size_px * size_px);
    }
    // Past the centre the knife darkens one side: the left with the knife
    // inside, the right outside.
    const GreyImage inside = foucault_image(sphere, {-1, 0.02, SourceShape::slit}, {0}, size_px, size_px);
    EXPECT_LT(inside.at(60, size_px / 2), 0.5);
    EXPECT_GT(inside.at(size_px - 60, size_px / 2), 0.5);
}

// A sphere at an offset d: the band edges run straight along y, and there
// are D nu 2d / R of the grating's periods across the mirror.
TEST(Ronchi, SphereShowsStraightBandsOfTheirCount) {
    const double D = 200, R = 2000;
    const Surface sphere(D, R, 0);
    for (double lines_per_inch : {100.0, 133.0}) {
        for (double d : {-3.0, 2.5, 5.0}) {
            const Grating grating = grating_of_lines_per_inch(lines_per_inch);
            const GreyImage image = ronchi_image(sphere, {d, 0, SourceShape::slit}, grating, size_px, size_px);
            const int middle = size_px / 2;
            const std::vector<double> centre = crossings(image, middle);
            const double expected = D / grating.period_mm * 2 * std::fabs(d) / R;
            // Each period has two edges; the count of periods from the edges
            // within +-0.5, as the edges at the rim fall.
            EXPECT_NEAR(centre.size() / 2.0, expected, 0.5) << lines_per_inch << " " << d;
            // Straight: each edge of the rows a sixth of the way up and down
            // stands within one pixel of an edge of the middle row.
            for (int row : {middle - size_px / 6, middle + size_px / 6}) {
                const std::vector<double> edges = crossings(image, row);
                ASSERT_GE(edges.size() + 2, centre.size()) << row;
                for (double e : edges) {
                    double nearest = 1e9;
                    for (double c : centre) nearest = std::min(nearest, std::fabs(c - e));
                    EXPECT_LT(nearest, 1.0) << row << " " << e;
                }
            }
        }
    }
}

// The paraboloid's zone at r has its normal's foot at R + r^2 / (2R): the
// knife there nulls the zone of radius sqrt(2 R d), where the slit's grey
// passes 1/2 along the cut.
TEST(Foucault, ParaboloidNullsTheZoneOfItsOffset) {
    const double D = 250, R = 2500;
    const Surface paraboloid(D, R, -1);
    for (double d : {0.4, 1.0, 2.2}) {
        const GreyImage image = foucault_image(paraboloid, {d, 0.01, SourceShape::slit}, {0}, size_px, size_px);
        const std::vector<double> at = crossings(image, size_px / 2);
        const double radius_px = std::sqrt(2 * R * d) / image.frame.mm_per_px;
        const double centre = size_px / 2.0 - 0.5;  // as fractional columns
        // The null's two sides and the centre, where the two halves of the
        // cut swap light and dark.
        ASSERT_EQ(at.size(), 3u) << d;
        EXPECT_NEAR(centre - at[0], radius_px, 1.0) << d;
        EXPECT_NEAR(at[1], centre, 1.0) << d;
        EXPECT_NEAR(at[2] - centre, radius_px, 1.0) << d;
        EXPECT_NEAR(null_offset_mm(paraboloid, std::sqrt(2 * R * d)), d, 1e-9);
    }
}

// The meridional ray of the test's own: in the plane y = 0 by angles, the
// paraboloid z = x^2 / 2R, the source and the grating at z = R + d.
double meridional_landing(double R, double d, double x) {
    const double z = x * x / (2 * R), plane = R + d;
    const double normal = std::atan2(-x / R, 1.0);            // angle of the normal from +z
    const double incoming = std::atan2(-x, plane - z);          // from the point back to the source
    const double outgoing = 2 * normal - incoming;              // mirrored about the normal
    return x + (plane - z) * std::tan(outgoing);
}

TEST(Ronchi, ParaboloidBandEdgesAgreeWithAnIndependentTrace) {
    const double D = 250, R = 2500;
    const Surface paraboloid(D, R, -1);
    const Grating grating = grating_of_lines_per_inch(100);
    for (double d : {-4.0, 8.0, 12.0}) {
        const GreyImage image = ronchi_image(paraboloid, {d, 0, SourceShape::slit}, grating, size_px, size_px);
        const std::vector<double> at = crossings(image, size_px / 2);
        // The edges of the test's own trace: where the landing crosses a
        // multiple of half a period, found along the cut by bisection.
        std::vector<double> expected;
        const auto phase = [&](double x) { return meridional_landing(R, d, x) / (grating.period_mm / 2); };
        const double step = image.frame.mm_per_px / 4;
        for (double x = -D / 2 + step / 2; x + step < D / 2; x += step) {
            const double a = phase(x), b = phase(x + step);
            if (std::floor(a) == std::floor(b)) continue;
            const double edge = std::max(std::floor(a), std::floor(b));
            double lo = x, hi = x + step;
            for (int k = 0; k < 60; ++k) {
                const double mid = (lo + hi) / 2;
                ((phase(mid) < edge) == (a < edge) ? lo : hi) = mid;
            }
            expected.push_back((lo + hi) / 2 / image.frame.mm_per_px + size_px / 2.0 - 0.5);
        }
        ASSERT_GT(expected.size(), 4u) << d;
        // Edges that fall within a pixel of the rim may drop out of the
        // image's row.
        std::size_t matched = 0;
        for (double e : expected) {
            double best = 1e9;
            for (double a : at) best = std::min(best, std::fabs(a - e));
            if (std::fabs(e - size_px / 2.0) < size_px / 2.0 - 2) {
                EXPECT_LT(best, 1.0) << d << " edge at column " << e;
                ++matched;
            }
        }
        EXPECT_GE(at.size() + 2, expected.size()) << d;
        EXPECT_GT(matched, 4u);
    }
}

TEST(Tester, PinholeAndSlitImagesPassTheirClosedFormFractions) {
    const SourceImage image{0.3, 0.5};
    EXPECT_NEAR(passing_knife(image, SourceShape::slit, {0.3}), 0.5, 1e-15);
    EXPECT_NEAR(passing_knife(image, SourceShape::slit, {0.55}), 0.25, 1e-15);
    // The disc's segment beyond half its radius: (pi/3 - sqrt(3)/4) / pi.
    const double segment = (std::acos(-1.0) / 3 - std::sqrt(3.0) / 4) / std::acos(-1.0);
    EXPECT_NEAR(passing_knife(image, SourceShape::pinhole, {0.55}), segment, 1e-12);
    EXPECT_EQ(passing_knife({0.3, 0}, SourceShape::slit, {0.2}), 1);
    EXPECT_EQ(passing_knife({0.3, 0}, SourceShape::slit, {0.4}), 0);
    // A grating's clear half.
    EXPECT_NEAR(passing_grating({0, 10}, SourceShape::slit, {0.1, 0}), 0.5, 1e-9);
    EXPECT_EQ(passing_grating({0.02, 0}, SourceShape::slit, {0.1, 0}), 1);
    EXPECT_EQ(passing_grating({0.07, 0}, SourceShape::slit, {0.1, 0}), 0);
}

TEST(Tester, ImagesBeyondTheirBoundsAreRefused) {
    EXPECT_TRUE(image_fits(1024, 1024));
    EXPECT_FALSE(image_fits(0, 10));
    EXPECT_FALSE(image_fits(20000, 20000));
    EXPECT_FALSE(image_fits(1LL << 40, 1LL << 40));
    const Surface sphere(200, 2000, 0);
    EXPECT_THROW(foucault_image(sphere, {}, {}, 0, 10), std::invalid_argument);
    EXPECT_THROW(ronchi_image(sphere, {}, {0, 0}, 10, 10), std::invalid_argument);
}

}  // namespace
}  // namespace knifeedge::optics
