// Lines, boxes and filled boxes: the pixels they light, the 16-bit style,
// clipping of far-away and non-finite coordinates, colour arguments.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "screen/screen.h"
#include "test_platform.h"
#include "thread_time.h"

namespace knifeedge {
namespace {

using testing::ScreenFixture;

struct Lines : ::testing::Test, ScreenFixture {
    Lines() { screen.set_mode(12); }
    std::vector<Pixel> lit(int attr) const {
        std::vector<Pixel> out;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (screen.pixel(Pixel{x, y}) == attr) out.push_back({x, y});
        return out;
    }
    int count_lit() const {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) n += screen.pixel(Pixel{x, y}) != 0;
        return n;
    }
};

TEST_F(Lines, SolidLinesIncludeBothEndsAndOneOrderGivesTheOthersPixels) {
    screen.draw_line(Point{10, 20}, Point{30, 20}, 3);
    EXPECT_EQ(lit(3).size(), 21u);
    EXPECT_EQ(screen.pixel(Pixel{10, 20}), 3);
    EXPECT_EQ(screen.pixel(Pixel{30, 20}), 3);

    // A shallow line: one pixel per column, never more than half a pixel
    // from the exact line, and the same pixels whichever end comes first.
    screen.draw_line(Point{100, 100}, Point{200, 137}, 5);
    const auto forward = lit(5);
    screen.draw_line(Point{100, 100}, Point{200, 137}, 0);
    screen.draw_line(Point{200, 137}, Point{100, 100}, 5);
    EXPECT_EQ(lit(5), forward);
    ASSERT_EQ(forward.size(), 101u);
    for (const Pixel p : forward) {
        const double exact = 100 + (p.x - 100) * 37.0 / 100.0;
        EXPECT_LE(std::fabs(p.y - exact), 0.5) << p.x << "," << p.y;
    }
    // A steep one: one pixel per row.
    screen.draw_line(Point{300, 400}, Point{310, 300}, 6);
    const auto steep = lit(6);
    ASSERT_EQ(steep.size(), 101u);
    for (const Pixel p : steep) EXPECT_LE(std::fabs(p.x - (300 + (400 - p.y) / 10.0)), 0.5);
}

TEST_F(Lines, Style5555PlotsEverySecondPixelStartingWithTheSecond) {
    // Drawn from either end, the pattern starts at the end with the smaller x.
    for (bool reversed : {false, true}) {
        screen.clear();
        Point a{40, 60}, b{71, 60};
        if (reversed) std::swap(a, b);
        screen.draw_line(a, b, 8, LineKind::line, 0x5555);
        for (int x = 40; x <= 71; ++x) EXPECT_EQ(screen.pixel(Pixel{x, 60}), (x - 40) % 2 == 1 ? 8 : 0) << x;
    }
    // A 0 bit leaves the pixel as it was.
    screen.clear();
    screen.draw_line(Point{0, 5}, Point{15, 5}, 2);
    screen.draw_line(Point{0, 5}, Point{15, 5}, 9, LineKind::line, 0x8001);
    for (int x = 0; x <= 15; ++x) EXPECT_EQ(screen.pixel(Pixel{x, 5}), (x == 0 || x == 15) ? 9 : 2) << x;
    // A diagonal going up from its left end: the pattern counts from the left.
    screen.clear();
    screen.draw_line(Point{100, 50}, Point{80, 70}, 4, LineKind::line, 0xF000);
    for (int i = 0; i <= 20; ++i) EXPECT_EQ(screen.pixel(Pixel{80 + i, 70 - i}), i % 16 < 4 ? 4 : 0) << i;
}

TEST_F(Lines, StyleKeepsItsPhaseWhereTheLineIsClipped) {
    // Index k counts from x = -3, so the lit pixels are those with odd k: even x.
    screen.draw_line(Point{-3, 10}, Point{100, 10}, 7, LineKind::line, 0x5555);
    for (int x = 0; x <= 100; ++x) ASSERT_EQ(screen.pixel(Pixel{x, 10}), x % 2 == 0 ? 7 : 0) << x;
}

TEST_F(Lines, BoxOutlineAndFilledBox) {
    screen.draw_line(Point{50, 40}, Point{10, 20}, 12, LineKind::box);
    for (int x = 10; x <= 50; ++x) {
        EXPECT_EQ(screen.pixel(Pixel{x, 20}), 12);
        EXPECT_EQ(screen.pixel(Pixel{x, 40}), 12);
    }
    for (int y = 20; y <= 40; ++y) {
        EXPECT_EQ(screen.pixel(Pixel{10, y}), 12);
        EXPECT_EQ(screen.pixel(Pixel{50, y}), 12);
    }
    EXPECT_EQ(count_lit(), 2 * 41 + 2 * 19);  // nothing inside, nothing outside
    EXPECT_EQ(screen.last_pixel(), (Pixel{10, 20}));

    screen.clear();
    screen.draw_line(Point{5, 7}, Point{9, 3}, 11, LineKind::filled_box);
    EXPECT_EQ(lit(11).size(), 25u);
    EXPECT_EQ(count_lit(), 25);
    EXPECT_EQ(screen.pixel(Pixel{7, 5}), 11);

    // The frame of the results table: a box in world units of the curve window.
    screen.clear();
    screen.set_world_window(0, -24, 255, 175, WindowOrientation::y_up);
    screen.draw_line(Point{10, 174}, Point{239, -8}, -1, LineKind::box);
    const Pixel top_left = screen.to_pixel(Point{10, 174});
    const Pixel bottom_right = screen.to_pixel(Point{239, -8});
    EXPECT_EQ(screen.pixel(top_left), 15);
    EXPECT_EQ(screen.pixel(bottom_right), 15);
    EXPECT_EQ(screen.pixel(Pixel{top_left.x, bottom_right.y}), 15);
    EXPECT_EQ(screen.pixel(Pixel{top_left.x + 1, top_left.y + 1}), 0);
}

TEST_F(Lines, FarAwayEndsAreClippedWithoutLongLoops) {
    const auto t0 = knifeedge::testing::thread_time();
    screen.draw_line(Point{-16e6f, 240}, Point{16e6f, 240}, 9);
    screen.draw_line(Point{320, -3e9f}, Point{320, 3e9f}, 10);
    screen.draw_line(Point{-1e7f, -1e7f}, Point{1e7f, 1e7f}, 11);
    screen.draw_line(Point{-1e7f, 1e7f}, Point{-9e6f, 9e6f}, 12);  // wholly outside
    screen.draw_line(Point{-16e6f, -16e6f}, Point{16e6f, 16e6f}, 13, LineKind::box);
    const auto elapsed = knifeedge::testing::thread_time() - t0;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 50);
    for (int x = 0; x < 640; ++x) ASSERT_EQ(screen.pixel(Pixel{x, 240}) != 0, true) << x;
    for (int y = 0; y < 480; ++y) ASSERT_EQ(screen.pixel(Pixel{320, y}) != 0, true) << y;
    // The clipped diagonal is still the diagonal through (0, 0).
    for (int i = 0; i < 480; ++i) {
        if (i == 240 || i == 320) continue;
        ASSERT_EQ(screen.pixel(Pixel{i, i}), 11) << i;
    }
    EXPECT_TRUE(lit(12).empty());
    EXPECT_TRUE(lit(13).empty());  // the box's edges lie far outside

    // A long line with a partly visible end: the same pixels as the short
    // line it contains, y = x / 2.
    screen.clear();
    screen.draw_line(Point{-1000, -500}, Point{1000, 500}, 5);
    for (int x = 0; x < 640; ++x) {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            if (screen.pixel(Pixel{x, y}) == 5) {
                ++n;
                EXPECT_LE(std::abs(2 * y - x), 1) << x << "," << y;
            }
        ASSERT_EQ(n, 1) << x;
    }
}

TEST_F(Lines, NonFiniteCoordinatesAreClipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    screen.draw_line(Point{nan, nan}, Point{nan, 5}, 3);
    screen.draw_line(Point{inf, -inf}, Point{-inf, inf}, 3, LineKind::filled_box);
    screen.set_pixel(Point{nan, inf});
    EXPECT_EQ(count_lit(), 640 * 480);  // the filled box from -inf to +inf covers the screen
    screen.clear();
    screen.draw_line(Point{100, 100}, Point{inf, 100}, 4);
    for (int x = 100; x < 640; ++x) ASSERT_EQ(screen.pixel(Pixel{x, 100}), 4) << x;
    EXPECT_EQ(screen.pixel(Pixel{99, 100}), 0);
    screen.set_world_window(0, 0, 1e-30f, 1e-30f, WindowOrientation::y_up);
    screen.draw_line(Point{0, 0}, Point{3e38f, -3e38f}, 6);  // scales near 1e32
    screen.draw_circle(Point{1, 1}, 3e38f, 6);
}

TEST_F(Lines, ColourArguments) {
    screen.set_colour(10);
    screen.draw_line(Point{0, 0}, Point{3, 0});
    EXPECT_EQ(screen.pixel(Pixel{2, 0}), 10);
    screen.draw_line(Point{0, 1}, Point{3, 1}, 99);
    EXPECT_EQ(screen.pixel(Pixel{2, 1}), 15);
    EXPECT_THROW(screen.draw_line(Point{0, 2}, Point{3, 2}, -2), IllegalFunctionCall);
    for (int style : {65536, -32769})
        EXPECT_THROW(screen.draw_line(Point{0, 2}, Point{3, 2}, 1, LineKind::line, style), IllegalFunctionCall);
    EXPECT_EQ(screen.pixel(Pixel{2, 2}), 0);
    screen.draw_line(Point{0, 3}, Point{15, 3}, 1, LineKind::line, -32768);  // 0x8000
    EXPECT_EQ(screen.pixel(Pixel{0, 3}), 1);
    EXPECT_EQ(screen.pixel(Pixel{1, 3}), 0);
    // The pixel level draws in an attribute and clips as well.
    screen.pixel_line(Pixel{-5, 400}, Pixel{5, 400}, 14);
    EXPECT_EQ(screen.pixel(Pixel{0, 400}), 14);
    EXPECT_EQ(screen.pixel(Pixel{5, 400}), 14);
    screen.plot(Pixel{-1, 0}, 3);
    screen.plot(Pixel{640, 479}, 3);
    EXPECT_EQ(screen.pixel(Pixel{-1, 0}), 0);
    EXPECT_EQ(screen.pixel(Pixel{639, 479}), 0);
}

}  // namespace
}  // namespace knifeedge
