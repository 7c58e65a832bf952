// The mirror's surface: the spline through the zone heights and the exact
// conic, against closed forms.
#include "optics/surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "analysis/reduced_mirror.h"
#include "reduction/reduction.h"

namespace knifeedge::optics {
namespace {

TEST(ZeroSlopeSpline, PassesThroughItsNodesWithZeroSlopeAtTheCentre) {
    const std::vector<double> r = {0, 12, 30, 41, 55, 75};
    const std::vector<double> y = {0, 0.3, -0.2, 0.5, 0.1, -0.4};
    const ZeroSlopeSpline s(r, y);
    for (std::size_t i = 0; i < r.size(); ++i) EXPECT_NEAR(s.value(r[i]), y[i], 1e-12) << r[i];
    EXPECT_NEAR(s.slope(0), 0, 1e-12);
    // The slope is continuous at the inner nodes, and odd in r.
    for (std::size_t i = 1; i + 1 < r.size(); ++i)
        EXPECT_NEAR(s.slope(r[i] - 1e-9), s.slope(r[i] + 1e-9), 1e-6) << r[i];
    EXPECT_NEAR(s.slope(-20), -s.slope(20), 1e-15);
    EXPECT_NEAR(s.value(-20), s.value(20), 1e-15);
}

// Its slope at each piece's middle is the piece's chord: a zone's reading
// comes back from the heights the reduction made of it.
TEST(ZeroSlopeSpline, SlopeAtEachPiecesMiddleIsItsChord) {
    const std::vector<double> r = {0, 12, 30, 41, 55, 75};
    const std::vector<double> y = {0, 0.3, -0.2, 0.5, 0.1, -0.4};
    const ZeroSlopeSpline s(r, y);
    for (std::size_t i = 1; i < r.size(); ++i)
        EXPECT_NEAR(s.slope((r[i - 1] + r[i]) / 2), (y[i] - y[i - 1]) / (r[i] - r[i - 1]), 1e-14) << i;
}

TEST(ZeroSlopeSpline, ReproducesEveryParabola) {
    const auto f = [](double x) { return 0.25 - 3e-4 * x * x; };
    for (const std::vector<double>& r : {std::vector<double>{0, 7, 19, 33, 36, 52}, std::vector<double>{0, 40}}) {
        std::vector<double> y;
        for (double x : r) y.push_back(f(x));
        const ZeroSlopeSpline s(r, y);
        for (double x = 0; x <= 60; x += 2.5) {
            EXPECT_NEAR(s.value(x), f(x), 1e-14) << x;
            EXPECT_NEAR(s.slope(x), -6e-4 * x, 1e-14) << x;
        }
    }
    const ZeroSlopeSpline one({0}, {0.7});
    EXPECT_EQ(one.value(10), 0.7);
    EXPECT_EQ(one.slope(10), 0);
}

TEST(ZeroSlopeSpline, RefusesNodesThatMakeNoCurve) {
    EXPECT_THROW(ZeroSlopeSpline({1, 2}, {0, 0}), std::invalid_argument);
    EXPECT_THROW(ZeroSlopeSpline({0, 2, 2}, {0, 0, 1}), std::invalid_argument);
    EXPECT_THROW(ZeroSlopeSpline({0, 2}, {0, NAN}), std::invalid_argument);
    EXPECT_THROW(ZeroSlopeSpline({0, 2}, {0}), std::invalid_argument);
}

TEST(Surface, ConicSagIsExactForTheSphereAndTheParaboloid) {
    const double R = 1600;
    const Surface sphere(300, R, 0), paraboloid(300, R, -1);
    for (double r : {0.0, 10.0, 75.0, 150.0}) {
        EXPECT_NEAR(sphere.sag_mm(r), R - std::sqrt(R * R - r * r), 1e-12) << r;
        EXPECT_NEAR(sphere.sag_slope(r), r / std::sqrt(R * R - r * r), 1e-15) << r;
        EXPECT_NEAR(paraboloid.sag_mm(r), r * r / (2 * R), 1e-12) << r;
        EXPECT_NEAR(paraboloid.sag_slope(r), r / R, 1e-15) << r;
        EXPECT_EQ(sphere.error_mm(r), 0);
    }
    // The hyperbola b = -2 against r^2 = 2Rz + z^2 solved for z.
    const Surface hyperbola(300, R, -2);
    EXPECT_NEAR(hyperbola.sag_mm(150), -R + std::sqrt(R * R + 150.0 * 150.0), 1e-12);
    EXPECT_EQ(paraboloid.diameter_mm(), 300);
    EXPECT_EQ(paraboloid.radius_of_curvature_mm(), R);
    EXPECT_EQ(paraboloid.conic(), -1);
}

TEST(Surface, RefusesAMirrorThatIsNone) {
    EXPECT_THROW(Surface(0, 1000, 0), std::invalid_argument);
    EXPECT_THROW(Surface(200, -1000, 0), std::invalid_argument);
    EXPECT_THROW(Surface(200, 1000, NAN), std::invalid_argument);
    EXPECT_THROW(Surface(2000, 800, 0), std::invalid_argument);  // the sphere ends before the edge
}

TEST(Surface, ErrorOfARunIsItsHeightsOnTheGlassInMillimetres) {
    const knifeedge::Run run = analysis::test::reduced_mirror(200, 1000, -1, {40, 70, 100}, {0.0f, 0.31f, 0.52f}, 50);
    const Surface s(run);
    EXPECT_EQ(s.radius_of_curvature_mm(), 2000);
    EXPECT_NEAR(s.error_mm(0), 0, 1e-15);
    for (int z = 1; z <= 3; ++z)
        EXPECT_NEAR(s.error_mm(run.zones.outer_radius[z]),
                    run.zones.height[z] / 50.0 / double{1785.714f}, 1e-12) << z;
}

// A paraboloid's readings reduced against a sphere: the error on the glass
// is the paraboloid less the sphere, -r^4 / (8 R^3), up to the r^2 term of
// the reduction's shift and a height at the centre of 0.  The wrong sign
// would leave +r^4 / (8 R^3) instead.
TEST(Surface, ErrorIsPositiveWhereTheGlassIsHigh) {
    const double R = 2000;
    const std::vector<float> radii = {20, 40, 60, 80, 100};
    std::vector<float> readings;
    for (std::size_t i = 0; i < radii.size(); ++i) {
        const double inner = i == 0 ? 0 : radii[i - 1], mean = (inner + radii[i]) / 2;
        readings.push_back(static_cast<float>(mean * mean / (2 * R)));
    }
    const Surface s(analysis::test::reduced_mirror(200, 1000, 0, radii, readings, 100));
    // Least squares e + r^4/8R^3 = alpha r^2 over the nodes.
    double num = 0, den = 0;
    for (float r : radii) {
        const double left = s.error_mm(r) + std::pow(r, 4) / (8 * R * R * R);
        num += left * r * r;
        den += std::pow(r, 4);
    }
    const double alpha = num / den, amplitude = std::pow(100.0, 4) / (8 * R * R * R);
    for (float r : radii)
        EXPECT_NEAR(s.error_mm(r), -std::pow(r, 4) / (8 * R * R * R) + alpha * r * r, 0.03 * amplitude) << r;
}

}  // namespace
}  // namespace knifeedge::optics
