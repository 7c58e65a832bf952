// The openings of discs moved along the cut and grown, measured together
// from one gathering, against each moved disc's openings measured on its
// own: the same pixel counts and the same means to the rounding of the
// sums, for small moves (a few hundredths of a pixel, as a series' discs
// scatter), moves of both kinds at once, moves too large to gather once,
// and behind a mask; and the pixels placed once for a series' disc
// measuring every picture of the series as well.  The picture has a shadow
// that changes along the radius and across, 8-bit levels (many equal
// values in a ring), dust specks and a blurred rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "imaging/openings.h"

namespace knifeedge::imaging {
namespace {

// `slope` is the shadow's change across the picture, per pixel; `seed`
// the noise's.
GreyImage shadow_picture(const Disc& disc, bool masked, double slope = 0.4, unsigned seed = 5, int width = 260,
                         int height = 240) {
    GreyImage image(width, height);
    std::mt19937 random(seed);
    std::normal_distribution<double> noise(0, 2);
    for (int y = 0; y < image.height_px; ++y)
        for (int x = 0; x < image.width_px; ++x) {
            const double dx = x - disc.centre_x_px, dy = y - disc.centre_y_px;
            const double r = std::sqrt(dx * dx + dy * dy);
            const double inside = 0.5 * std::erfc((r - disc.radius_px) / (std::sqrt(2.0) * disc.edge_blur_px));
            double light = inside * (120 + slope * dx + 0.2 * dy + 30 * std::sin(r / 7)) + noise(random);
            // A mask: dark outside windows along the horizontal.
            if (masked && std::abs(dy) > 0.35 * std::abs(dx) + 4) light = 3 + noise(random);
            image.at(x, y) = static_cast<float>(std::round(std::clamp(light, 0.0, 255.0)));
        }
    for (int k = 0; k < 40; ++k) image.at(40 + 4 * k, 60 + 3 * k) = 255;
    return image;
}

// The disc of the tests' pictures, off the pixel grid, and five zones.
Disc test_disc() {
    Disc disc;
    disc.centre_x_px = 131.3;
    disc.centre_y_px = 118.6;
    disc.radius_px = 100.4;
    disc.edge_blur_px = 1.3;
    return disc;
}

std::vector<ZoneRadii> test_zones() { return {{0, 30}, {30, 52}, {52, 71}, {71, 86}, {86, 100}}; }

TEST(MovedOpenings, TheSameAsEachMovedDiscMeasuredOnItsOwn) {
    const Disc disc = test_disc();
    const std::vector<ZoneRadii> zones = test_zones();
    struct Case {
        const char* name;
        bool masked;
        std::vector<DiscMove> moves;
    };
    const std::vector<Case> cases = {
        {"small moves", false, {{0, 0}, {0.031, 0}, {-0.031, 0}, {0, 0.0063}, {0, -0.0063}}},
        {"both at once", false, {{0, 0}, {0.12, -0.2}, {-0.3, 0.1}}},
        {"too large to gather once", false, {{0, 0}, {0.7, 0}, {0, -0.9}}},
        {"behind a mask", true, {{0, 0}, {0.05, 0}, {0, -0.05}}},
    };
    for (const Case& c : cases) {
        const GreyImage image = shadow_picture(disc, c.masked);
        const OpeningGeometry geometry{disc, 100, 0.09, c.masked, nullptr};
        const auto together = measure_moved_openings(image, geometry, zones, c.moves);
        ASSERT_EQ(together.size(), c.moves.size()) << c.name;
        for (std::size_t m = 0; m < c.moves.size(); ++m) {
            ASSERT_EQ(together[m].size(), zones.size()) << c.name;
            OpeningGeometry alone = geometry;
            alone.disc.centre_x_px += c.moves[m].along_px * std::cos(geometry.cut_angle_rad);
            alone.disc.centre_y_px += c.moves[m].along_px * std::sin(geometry.cut_angle_rad);
            alone.disc.radius_px += c.moves[m].grow_px;
            for (std::size_t z = 0; z < zones.size(); ++z) {
                const ZoneOpenings expected = measure_openings(image, alone, zones[z]);
                const ZoneOpenings& got = together[m][z];
                const std::string where = std::string(c.name) + ", move " + std::to_string(m) + ", zone " +
                                          std::to_string(z + 1);
                EXPECT_GT(expected.left.pixels, 0) << where;
                EXPECT_EQ(got.left.pixels, expected.left.pixels) << where;
                EXPECT_EQ(got.right.pixels, expected.right.pixels) << where;
                EXPECT_NEAR(got.left.mean, expected.left.mean, 1e-9 * std::abs(expected.left.mean)) << where;
                EXPECT_NEAR(got.right.mean, expected.right.mean, 1e-9 * std::abs(expected.right.mean)) << where;
                EXPECT_EQ(got.ring_areas, expected.ring_areas) << where;
            }
        }
    }
}

// The pixels placed once for a series' disc serve every picture of the
// series: each picture (another shadow, another noise) measured through
// them as its openings measured on their own, with its own rim blur, behind
// a mask whose windows are found in the series' light, and for a picture
// of another size or a disc elsewhere, for which they are placed again.
TEST(MovedOpenings, PlacedOnceTheSameOnEveryPictureOfASeries) {
    const Disc disc = test_disc();
    const std::vector<ZoneRadii> zones = test_zones();
    const std::vector<DiscMove> moves = {{0, 0}, {0.031, 0}, {-0.031, 0}, {0, 0.0063}, {0, -0.0063}};
    struct Picture {
        const char* name;
        GreyImage image;
        Disc disc;
    };
    auto with = [&](double blur, double dx) {
        Disc d = disc;
        d.edge_blur_px = blur;
        d.centre_x_px += dx;
        return d;
    };
    for (const bool masked : {false, true}) {
        // The series' light: the brightest of two pictures at each pixel.
        const GreyImage first = shadow_picture(disc, masked, 0.4, 5);
        GreyImage light = shadow_picture(disc, masked, -0.4, 6);
        for (std::size_t k = 0; k < light.grey.size(); ++k) light.grey[k] = std::max(light.grey[k], first.grey[k]);
        const OpeningGeometry geometry{disc, 100, 0.09, masked, masked ? &light : nullptr};
        const MovedOpenings openings(first.width_px, first.height_px, geometry, zones, moves);
        const std::vector<Picture> pictures = {
            {"the first picture", first, disc},
            {"another shadow and noise", shadow_picture(disc, masked, -0.4, 6), disc},
            {"another rim blur", shadow_picture(with(2.1, 0), masked, 0.1, 7), with(2.1, 0)},
            {"a disc elsewhere", shadow_picture(with(1.3, 0.5), masked, 0.2, 8), with(1.3, 0.5)},
            {"another size", shadow_picture(disc, masked, 0.3, 9, 250, 235), disc},
        };
        for (const Picture& p : pictures) {
            const auto got = openings.measure(p.image, p.disc);
            ASSERT_EQ(got.size(), moves.size()) << p.name;
            for (std::size_t m = 0; m < moves.size(); ++m) {
                ASSERT_EQ(got[m].size(), zones.size()) << p.name;
                OpeningGeometry alone = geometry;
                alone.disc = p.disc;
                alone.disc.centre_x_px += moves[m].along_px * std::cos(geometry.cut_angle_rad);
                alone.disc.centre_y_px += moves[m].along_px * std::sin(geometry.cut_angle_rad);
                alone.disc.radius_px += moves[m].grow_px;
                for (std::size_t z = 0; z < zones.size(); ++z) {
                    const ZoneOpenings expected = measure_openings(p.image, alone, zones[z]);
                    const std::string where = std::string(masked ? "mask, " : "virtual, ") + p.name + ", move " +
                                              std::to_string(m) + ", zone " + std::to_string(z + 1);
                    EXPECT_GT(expected.left.pixels, 0) << where;
                    EXPECT_EQ(got[m][z].left.pixels, expected.left.pixels) << where;
                    EXPECT_EQ(got[m][z].right.pixels, expected.right.pixels) << where;
                    EXPECT_NEAR(got[m][z].left.mean, expected.left.mean, 1e-9 * std::abs(expected.left.mean)) << where;
                    EXPECT_NEAR(got[m][z].right.mean, expected.right.mean, 1e-9 * std::abs(expected.right.mean))
                        << where;
                    EXPECT_EQ(got[m][z].ring_areas, expected.ring_areas) << where;
                }
            }
        }
    }
}

}  // namespace
}  // namespace knifeedge::imaging
