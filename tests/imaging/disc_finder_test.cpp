// The disc finder on discs drawn in the test: half in shadow, anywhere on
// the picture, 200 to 4000 px across, blurred and noisy; near the last
// picture's disc; and pictures that hold no disc.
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
