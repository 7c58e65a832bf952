// The tester over a traced face: each pixel's point and normal traced once
// in long double and kept as double, each ray reflected in double.  Its
// landings against the whole trace in long double across the faces of
// mirrors slow and fast, with and without an error on the glass, for
// stages inside, at and beyond the centre of curvature; its pictures
// against those traced pixel by pixel; and its size refused as a picture's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/reduced_mirror.h"
#include "optics/shadowgram.h"

namespace knifeedge::optics {
namespace {

struct Mirror {
    const char* name;
    Surface surface;
};

std::vector<Mirror> mirrors() {
    return {
        {"sphere 200/2000", Surface(200, 2000, 0)},
        {"paraboloid 150 f/4", Surface(150, 1200, -1)},
        {"paraboloid 300 f/3", Surface(300, 1800, -1)},
        {"hyperboloid 250/2000", Surface(250, 2000, -1.6)},
        {"oblate 200/1600", Surface(200, 1600, 0.5)},
        {"paraboloid with its zones' error",
         Surface(analysis::test::reduced_mirror(200, 1000, -1, {40, 70, 100}, {0.0f, 0.31f, 0.52f}, 50))},
    };
}

TEST(TracedFace, LandingsAgreeWithTheLongDoubleTraceOverTheWholeFace) {
    constexpr int across = 81;
    double largest_mm = 0;
    for (const Mirror& m : mirrors()) {
        const double edge = m.surface.diameter_mm() / 2;
        // The centre, the rim and a grid between.
        for (double offset : {-6.0, 0.0, 0.7, 3.0, 25.0}) {
            const Tester tester{offset, 0.02};
            const double plane = knife_plane_mm(m.surface.radius_of_curvature_mm(), tester);
            for (int i = 0; i < across; ++i) {
                for (int j = 0; j < across; ++j) {
                    double x = edge * (2.0 * i / (across - 1) - 1), y = edge * (2.0 * j / (across - 1) - 1);
                    const double r = std::hypot(x, y);
                    if (r > edge) {
                        x *= edge / r;
                        y *= edge / r;
                    }
                    const FacePoint point = face_point(m.surface, x, y);
                    for (double source_mm : {0.0, 0.01, -0.01, 1.0, -1.0}) {
                        const double exact = landing_x_mm(m.surface, tester, x, y, source_mm);
                        const double traced = landing_x_mm(point, plane, source_mm);
                        ASSERT_TRUE(std::isfinite(exact)) << m.name << " " << x << " " << y;
                        const double difference = std::fabs(traced - exact);
                        ASSERT_LE(difference, 1e-9) << m.name << " d " << offset << " at " << x << ", " << y
                                                    << " source " << source_mm;
                        largest_mm = std::max(largest_mm, difference);
                    }
                    const SourceImage exact = source_image(m.surface, tester, x, y);
                    const SourceImage traced = source_image(point, tester, plane);
                    ASSERT_LE(std::fabs(traced.centre_mm - exact.centre_mm), 1e-9) << m.name;
                    ASSERT_LE(std::fabs(traced.half_width_mm - exact.half_width_mm), 1e-9) << m.name;
                }
            }
        }
    }
    std::printf("largest difference from the long-double trace: %.3g mm\n", largest_mm);
}

// The point of the face is the pixel's centre, the normal a unit vector
// tilted towards the axis by the surface's slope.
TEST(TracedFace, PointsAndNormalsAreThoseOfTheSurface) {
    const Surface paraboloid(200, 2000, -1);
    const FacePoint centre = face_point(paraboloid, 0, 0);
    EXPECT_EQ(centre.z_mm, 0);
    EXPECT_EQ(centre.normal_z, 1);
    for (double x : {30.0, -55.0, 99.0}) {
        const double y = 0.4 * x;
        const FacePoint p = face_point(paraboloid, x, y);
        const double r2 = x * x + y * y;
        EXPECT_EQ(p.x_mm, x);
        EXPECT_EQ(p.y_mm, y);
        EXPECT_NEAR(p.z_mm, r2 / 4000, 1e-12);
        // z = r^2 / 2R: the normal along (-x / R, -y / R, 1).
        const double length = std::sqrt(r2 / 4e6 + 1);
        EXPECT_NEAR(p.normal_x, -x / 2000 / length, 1e-15);
        EXPECT_NEAR(p.normal_y, -y / 2000 / length, 1e-15);
        EXPECT_NEAR(p.normal_z, 1 / length, 1e-15);
    }
}

void expect_same(const GreyImage& a, const GreyImage& b, const std::string& what) {
    EXPECT_EQ(a.frame.width_px, b.frame.width_px) << what;
    EXPECT_EQ(a.frame.height_px, b.frame.height_px) << what;
    EXPECT_EQ(a.frame.mm_per_px, b.frame.mm_per_px) << what;
    EXPECT_EQ(a.on_mirror, b.on_mirror) << what;
    EXPECT_EQ(a.grey, b.grey) << what;
}

TEST(TracedFace, OneFaceDrawsEveryStageAsThePixelByPixelTrace) {
    for (const Mirror& m : mirrors()) {
        // Not square: the frame's rows and columns must not swap.
        const TracedFace face = traced_face(m.surface, 90, 70);
        for (double offset : {-2.0, 0.3, 4.0}) {
            for (SourceShape shape : {SourceShape::slit, SourceShape::pinhole}) {
                const Tester tester{offset, 0.03, shape};
                const std::string what = std::string(m.name) + " d " + std::to_string(offset);
                expect_same(foucault_image(face, tester, Knife{0.01}),
                            foucault_image(m.surface, tester, Knife{0.01}, 90, 70), what);
                const Grating grating = grating_of_lines_per_inch(100);
                expect_same(ronchi_image(face, tester, grating), ronchi_image(m.surface, tester, grating, 90, 70),
                            what);
            }
        }
    }
}

TEST(TracedFace, FacesBeyondTheirBoundsAreRefused) {
    const Surface sphere(200, 2000, 0);
    EXPECT_THROW(traced_face(sphere, 0, 10), std::invalid_argument);
    EXPECT_THROW(traced_face(sphere, 10, -1), std::invalid_argument);
    // A picture that fits can still be a face that does not.
    EXPECT_TRUE(image_fits(7000, 7000));
    EXPECT_THROW(traced_face(sphere, 7000, 7000), std::invalid_argument);
    const TracedFace face = traced_face(sphere, 16, 16);
    EXPECT_THROW(ronchi_image(face, {}, {0, 0}), std::invalid_argument);
}

}  // namespace
}  // namespace knifeedge::optics
