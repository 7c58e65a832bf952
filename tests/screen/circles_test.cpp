// Circles, ellipses and arcs: where their outline lies, that it is closed,
// the ends of arcs (counter-clockwise, pi/2 up, through 0 when the start is
// the larger), clipping of huge radii, and the refused arguments.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <numbers>

#include "screen/screen.h"
#include "test_platform.h"
#include "thread_time.h"

namespace knifeedge {
namespace {

using testing::ScreenFixture;

constexpr float pi = std::numbers::pi_v<float>;

struct Circles : ::testing::Test, ScreenFixture {
    Circles() { screen.set_mode(12); }
    // Lit pixels whose offset from (cx, cy) satisfies pred(dx, dy_up).
    template <class Pred>
    int count_where(int cx, int cy, Pred pred) const {
        int n = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (screen.pixel(Pixel{x, y}) != 0 && pred(x - cx, cy - y)) ++n;
        return n;
    }
    int count_lit() const {
        return count_where(0, 0, [](int, int) { return true; });
    }
};

TEST_F(Circles, CircleOutlineLiesOnTheRadiusAndIsClosed) {
    screen.draw_circle(Point{320, 240}, 100, 9);
    for (Pixel p : {Pixel{420, 240}, Pixel{220, 240}, Pixel{320, 140}, Pixel{320, 340}})
        EXPECT_EQ(screen.pixel(p), 9) << p.x << "," << p.y;
    EXPECT_EQ(count_where(320, 240, [](int dx, int dy) { return std::fabs(std::hypot(dx, dy) - 100) > 1.0; }), 0);
    // Every lit pixel is 8-connected to two others on a thin ring: a fill
    // inside stays inside.
    screen.flood_fill(Point{320, 240}, 4, 9);
    EXPECT_EQ(screen.pixel(Pixel{320, 240}), 4);
    EXPECT_EQ(screen.pixel(Pixel{419, 240}), 4);
    EXPECT_EQ(screen.pixel(Pixel{0, 0}), 0);
    EXPECT_EQ(screen.pixel(Pixel{421, 240}), 0);
    EXPECT_EQ(screen.pixel(Pixel{320 + 71, 240 - 72}), 0);  // just outside, on the diagonal
    EXPECT_EQ(screen.last_pixel(), (Pixel{320, 240}));
}

TEST_F(Circles, SmallRadii) {
    screen.draw_circle(Point{10, 10}, 0, 3);
    EXPECT_EQ(count_lit(), 1);
    EXPECT_EQ(screen.pixel(Pixel{10, 10}), 3);
    screen.clear();
    screen.draw_circle(Point{10, 10}, 1, 3);
    EXPECT_EQ(screen.pixel(Pixel{10, 10}), 0);
    for (Pixel p : {Pixel{11, 10}, Pixel{9, 10}, Pixel{10, 9}, Pixel{10, 11}}) EXPECT_EQ(screen.pixel(p), 3);
}

TEST_F(Circles, AspectSetsTheOtherRadius) {
    // Aspect 0.5: radius 150 across, 75 up and down (the blank's top face).
    screen.draw_circle(Point{320, 240}, 150, 15, std::nullopt, std::nullopt, 0.5f);
    for (Pixel p : {Pixel{470, 240}, Pixel{170, 240}, Pixel{320, 165}, Pixel{320, 315}})
        EXPECT_EQ(screen.pixel(p), 15) << p.x << "," << p.y;
    EXPECT_EQ(screen.pixel(Pixel{320, 164}), 0);
    EXPECT_EQ(screen.pixel(Pixel{320, 166}), 0);
    EXPECT_EQ(count_where(320, 240, [](int dx, int dy) {
                  return std::fabs(std::hypot(dx / 150.0, dy / 75.0) - 1) > 1.5 / 75;
              }),
              0);
    // Aspect 2: the radius is the vertical one, half of it across.
    screen.clear();
    screen.draw_circle(Point{320, 240}, 100, 15, std::nullopt, std::nullopt, 2.0f);
    for (Pixel p : {Pixel{370, 240}, Pixel{270, 240}, Pixel{320, 140}, Pixel{320, 340}})
        EXPECT_EQ(screen.pixel(p), 15) << p.x << "," << p.y;
    EXPECT_EQ(screen.pixel(Pixel{371, 240}), 0);
    // Aspect 0: a flat ellipse is a horizontal line.
    screen.clear();
    screen.draw_circle(Point{320, 240}, 20, 15, std::nullopt, std::nullopt, 0.0f);
    EXPECT_EQ(count_lit(), 41);
}

TEST_F(Circles, ArcEndsAndDirection) {
    // A quarter from 0 (right) to pi/2 (up).
    screen.draw_circle(Point{320, 240}, 50, 6, 0.0f, pi / 2);
    EXPECT_EQ(screen.pixel(Pixel{370, 240}), 6);
    EXPECT_EQ(screen.pixel(Pixel{320, 190}), 6);
    EXPECT_EQ(screen.pixel(Pixel{270, 240}), 0);
    EXPECT_EQ(screen.pixel(Pixel{320, 290}), 0);
    EXPECT_GT(count_where(320, 240, [](int dx, int dy) { return dx > 30 && dy > 30; }), 0);  // 45 degrees
    EXPECT_EQ(count_where(320, 240, [](int dx, int dy) { return dx < -1 || dy < -1; }), 0);

    // From 3 pi / 2 (down) through 0 to pi / 2 (up): the right half.
    screen.clear();
    screen.draw_circle(Point{320, 240}, 50, 6, 3 * pi / 2, pi / 2);
    for (Pixel p : {Pixel{370, 240}, Pixel{320, 190}, Pixel{320, 290}})
        EXPECT_EQ(screen.pixel(p), 6) << p.x << "," << p.y;
    EXPECT_EQ(screen.pixel(Pixel{270, 240}), 0);
    EXPECT_EQ(count_where(320, 240, [](int dx, int) { return dx < -1; }), 0);

    // From pi / 2 to 3 pi / 2: the left half.
    screen.clear();
    screen.draw_circle(Point{320, 240}, 50, 6, pi / 2, 3 * pi / 2);
    EXPECT_EQ(screen.pixel(Pixel{270, 240}), 6);
    EXPECT_EQ(screen.pixel(Pixel{370, 240}), 0);
    EXPECT_EQ(count_where(320, 240, [](int dx, int) { return dx > 1; }), 0);
}

TEST_F(Circles, ArcEndPixelsAreThoseOfTheAngles) {
    // Radius 130 from 2.75 to 3.53 around (320, 200): ends (200, 150), (200, 249).
    screen.draw_circle(Point{320, 200}, 130, 15, 2.75f, 3.53f);
    EXPECT_EQ(screen.pixel(Pixel{200, 150}), 15);
    EXPECT_EQ(screen.pixel(Pixel{200, 249}), 15);
    EXPECT_EQ(screen.pixel(Pixel{190, 200}), 15);  // pi, between them
    EXPECT_EQ(count_where(320, 200, [](int, int dy) { return dy > 52 || dy < -53; }), 0);
    // An ellipse's lower half from 3.141 to the full turn: ends on the horizontal axis.
    screen.clear();
    screen.draw_circle(Point{320, 280}, 150, 15, 3.141f, std::nullopt, 0.5f);
    EXPECT_EQ(screen.pixel(Pixel{170, 280}), 15);
    EXPECT_EQ(screen.pixel(Pixel{470, 280}), 15);
    EXPECT_EQ(screen.pixel(Pixel{320, 355}), 15);
    EXPECT_EQ(count_where(320, 280, [](int, int dy) { return dy > 1; }), 0);
}

TEST_F(Circles, TwoArcsMeetingAtTheirCommonAngleCloseTheCircle) {
    // 0 to 0.34 in colour 8, then 0.34 the long way round to 0 in 15.
    screen.draw_circle(Point{320, 200}, 150, 8, 0.0f, 0.34f);
    screen.draw_circle(Point{320, 200}, 150, 15, 0.34f, 0.0f);
    EXPECT_GT(count_where(320, 200, [&](int dx, int dy) { return screen.pixel(Pixel{320 + dx, 200 - dy}) == 8; }), 10);
    EXPECT_EQ(count_where(320, 200,
                          [&](int dx, int dy) {
                              const double a = std::atan2(dy, dx);
                              return screen.pixel(Pixel{320 + dx, 200 - dy}) == 8 && (a < -0.02 || a > 0.36);
                          }),
              0);
    // Drawn in one colour, the two pieces hold a fill.
    screen.clear();
    screen.draw_circle(Point{320, 200}, 150, 15, 0.0f, 0.34f);
    screen.draw_circle(Point{320, 200}, 150, 15, 0.34f, 0.0f);
    screen.flood_fill(Point{320, 200}, 12, 15);
    EXPECT_EQ(screen.pixel(Pixel{320, 200}), 12);
    EXPECT_EQ(screen.pixel(Pixel{469, 200}), 12);
    EXPECT_EQ(screen.pixel(Pixel{0, 0}), 0);
    EXPECT_EQ(screen.pixel(Pixel{471, 200}), 0);
}

TEST_F(Circles, HugeRadiiAndFarCentresAreClipped) {
    const auto t0 = knifeedge::testing::thread_time();
    // Top of a circle of radius 10 million touches row 240 at x = 320.
    screen.draw_circle(Point{320, 10000240}, 10000000, 5);
    screen.draw_circle(Point{-1e9f, -1e9f}, 3e9f, 6);  // far outside, radius clipped
    screen.draw_circle(Point{320, 240}, 1e30f, 7, 1.0f, 2.0f);
    const auto elapsed = knifeedge::testing::thread_time() - t0;
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 100);
    EXPECT_EQ(screen.pixel(Pixel{320, 240}), 5);
    EXPECT_EQ(screen.pixel(Pixel{320, 239}), 0);
    EXPECT_EQ(screen.pixel(Pixel{320, 241}), 0);
    EXPECT_EQ(screen.pixel(Pixel{0, 240}), 5);  // 320 px off the top: still within row 240
    const float nan = std::numeric_limits<float>::quiet_NaN();
    screen.draw_circle(Point{nan, nan}, 10, 3);
    screen.draw_circle(Point{100, 100}, nan, 3);
    screen.draw_circle(Point{100, 100}, std::numeric_limits<float>::infinity(), 3);
}

TEST_F(Circles, RefusedArguments) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(screen.draw_circle(Point{100, 100}, -1, 3), IllegalFunctionCall);
    for (float angle : {6.3f, -0.1f, nan, 7.0f}) {
        EXPECT_THROW(screen.draw_circle(Point{100, 100}, 10, 3, angle, 1.0f), IllegalFunctionCall) << angle;
        EXPECT_THROW(screen.draw_circle(Point{100, 100}, 10, 3, 1.0f, angle), IllegalFunctionCall) << angle;
    }
    EXPECT_THROW(screen.draw_circle(Point{100, 100}, 10, -2), IllegalFunctionCall);
    EXPECT_EQ(count_lit(), 0);
    // 2 pi as a single is a full turn, not above it.
    screen.draw_circle(Point{100, 100}, 10, 3, 0.0f, 2 * pi);
    EXPECT_EQ(screen.pixel(Pixel{90, 100}), 3);
    screen.draw_circle(Point{100, 100}, 10, 200);  // above 15 counts as 15
    EXPECT_EQ(screen.pixel(Pixel{90, 100}), 15);
}

}  // namespace
}  // namespace knifeedge
