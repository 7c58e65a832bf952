// The disc finder on discs drawn in the test: half in shadow, anywhere on
// the picture, 200 to 4000 px across, blurred and noisy; lit through one
// window of a mask; near the last picture's disc; and pictures that hold
// no disc.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "imaging/disc_finder.h"

namespace knifeedge::imaging {
namespace {

// A disc lit on the side x > centre + shadow_px, 200 levels, on a black
// ground of 5, each pixel the mean of 4 x 4 samples; with Gaussian noise.
GreyImage half_lit_disc(int width, int height, double cx, double cy, double r, double shadow_px, double noise) {
    GreyImage image(width, height);
    std::mt19937 random(3);
    std::normal_distribution<double> gauss(0, noise);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Far from the rim a pixel is all in or all out.
            const double d = std::hypot(x - cx, y - cy);
            double sum = 0;
            if (d < r - 2 || d > r + 2) {
                sum = d < r && x > cx + shadow_px ? 200 : 5;
            } else {
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) {
                        const double px = x - 0.375 + 0.25 * sx, py = y - 0.375 + 0.25 * sy;
                        const bool lit = std::hypot(px - cx, py - cy) < r && px > cx + shadow_px;
                        sum += lit ? 200 : 5;
                    }
                sum /= 16;
            }
            image.at(x, y) = static_cast<float>(sum + (noise > 0 ? gauss(random) : 0));
        }
    return image;
}

TEST(DiscFinder, FindsHalfLitDiscsOfAnySizeAnywhere) {
    struct Case {
        int width, height;
        double cx, cy, r, shadow, noise, tolerance;
    };
    const Case cases[] = {
        {300, 260, 150.3, 128.6, 100, 0, 0, 0.1},       // 200 px across, centred
        {800, 600, 480.7, 250.2, 210, -30, 0, 0.1},     // off centre, a little more than half lit
        {800, 600, 330.1, 310.9, 240, 20, 8, 0.25},     // less than half lit, noisy
        {1200, 1000, 700.5, 470.5, 400, 0, 4, 0.25},    // larger than the shrunk copy
    };
    for (const Case& c : cases) {
        const GreyImage image = half_lit_disc(c.width, c.height, c.cx, c.cy, c.r, c.shadow, c.noise);
        std::string why;
        const auto disc = find_disc(image, why);
        ASSERT_TRUE(disc) << why << " for r = " << c.r;
        EXPECT_NEAR(disc->centre_x_px, c.cx, c.tolerance) << c.r;
        EXPECT_NEAR(disc->centre_y_px, c.cy, c.tolerance) << c.r;
        EXPECT_NEAR(disc->radius_px, c.r, c.tolerance) << c.r;
    }
}

TEST(DiscFinder, FindsADiscOf4000Pixels) {
    const GreyImage image = half_lit_disc(4400, 4200, 2210.4, 2090.8, 2000, 0, 4);
    std::string why;
    const auto disc = find_disc(image, why);
    ASSERT_TRUE(disc) << why;
    EXPECT_NEAR(disc->centre_x_px, 2210.4, 0.5);
    EXPECT_NEAR(disc->centre_y_px, 2090.8, 0.5);
    EXPECT_NEAR(disc->radius_px, 2000, 0.5);
}

TEST(DiscFinder, LooksNearTheLastPicturesDiscOnlyWhereTheRimIs) {
    const GreyImage image = half_lit_disc(800, 600, 480.7, 250.2, 210, -30, 4);
    auto near = [](double cx, double cy, double r) {
        Disc disc;
        disc.centre_x_px = cx;
        disc.centre_y_px = cy;
        disc.radius_px = r;
        return disc;
    };
    // The last picture's disc a little off: this picture's own rim.
    const auto found = find_disc_near(image, near(481.3, 249.8, 210.6));
    ASSERT_TRUE(found);
    EXPECT_NEAR(found->centre_x_px, 480.7, 0.25);
    EXPECT_NEAR(found->centre_y_px, 250.2, 0.25);
    EXPECT_NEAR(found->radius_px, 210, 0.25);
    // The mirror moved on the picture, or a disc of another size: the
    // whole search is needed.
    for (const Disc& last : {near(492.7, 250.2, 210), near(480.7, 241.2, 210), near(480.7, 250.2, 201.6)})
        EXPECT_FALSE(find_disc_near(image, last)) << last.centre_x_px << ", " << last.centre_y_px << ", " << last.radius_px;
}

// Behind a Couder mask whose windows reach the rim, with the knife
// darkening one side: the disc lit through one window of +-20 degrees
// about the cut (200 levels), the opposite window dark but for a line of
// `line` levels a pixel wide along its rim and sides, as the knife's
// diffraction lights them; a black ground of 5, each pixel the mean of
// 4 x 4 samples, Gaussian noise of 1.5 levels.  The lit window's straight
// sides are longer than its arc of the rim.
GreyImage one_window_lit(double cx, double cy, double r, double cut_rad, double line) {
    GreyImage image(450, 420);
    std::mt19937 random(3);
    std::normal_distribution<double> gauss(0, 1.5);
    const double half = 20 * std::acos(-1.0) / 180;
    auto level = [&](double px, double py) {
        const double dx = px - cx, dy = py - cy, d = std::hypot(dx, dy);
        if (d >= r) return 5.0;
        // The angle from the cut's direction, and the distance inside the
        // window's nearer straight side.
        const double angle = std::remainder(std::atan2(dy, dx) - cut_rad, 2 * std::acos(-1.0));
        if (std::abs(angle) < half) return 200.0;
        const double from_axis = std::acos(-1.0) - std::abs(angle);
        if (from_axis >= half) return 5.0;
        const double inside_side = d * std::sin(half - from_axis);
        return inside_side < 1 || r - d < 1 ? line : 5.0;
    };
    for (int y = 0; y < image.height_px; ++y)
        for (int x = 0; x < image.width_px; ++x) {
            double sum = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) sum += level(x - 0.375 + 0.25 * sx, y - 0.375 + 0.25 * sy);
            image.at(x, y) = static_cast<float>(sum / 16 + gauss(random));
        }
    return image;
}

TEST(DiscFinder, FindsADiscLitThroughOneWindowOfAMask) {
    struct Case {
        double cx, cy, r, cut_deg, line;
    };
    const Case cases[] = {
        {230.8, 225.0, 120, 5, 5},     // the dark window wholly dark
        {206.2, 215.1, 150, 60, 25},   // its edges faintly lit
        {206.4, 205.4, 120, 185, 25},  // the other window lit
        {224.9, 225.6, 150, 300, 5},
    };
    for (const Case& c : cases) {
        const GreyImage image = one_window_lit(c.cx, c.cy, c.r, c.cut_deg * std::acos(-1.0) / 180, c.line);
        std::string why;
        const auto disc = find_disc(image, why);
        if (!disc) {
            ADD_FAILURE() << why << " for the cut at " << c.cut_deg << " degrees, edges at " << c.line;
            continue;
        }
        // A 40 degree arc of the rim places the circle to a few tenths of a
        // pixel.
        EXPECT_NEAR(disc->centre_x_px, c.cx, 0.5) << c.cut_deg;
        EXPECT_NEAR(disc->centre_y_px, c.cy, 0.5) << c.cut_deg;
        EXPECT_NEAR(disc->radius_px, c.r, 0.5) << c.cut_deg;
    }
}

TEST(DiscFinder, RefusesPicturesWithoutADisc) {
    GreyImage grey(400, 300, 90);
    GreyImage noise(400, 300);
    std::mt19937 random(9);
    std::uniform_real_distribution<float> level(0, 255);
    for (float& v : noise.grey) v = level(random);
    GreyImage tiny(10, 10, 50);
    for (const GreyImage* image : {&grey, &noise, &tiny}) {
        std::string why;
        EXPECT_FALSE(find_disc(*image, why));
        EXPECT_FALSE(why.empty());
    }
}

}  // namespace
}  // namespace knifeedge::imaging
