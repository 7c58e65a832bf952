// The world window: world points to pixels (nearest, halves to even, the
// double scales), both orientations, relative points in world units, and the
// last point.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "screen/screen.h"
#include "test_platform.h"

namespace knifeedge {
namespace {

using testing::ScreenFixture;

struct WorldWindow : ::testing::Test, ScreenFixture {
    WorldWindow() { screen.set_mode(12); }
    // The window of the parameter backdrop: x 0..640, y -50 (top) .. 430.
    void backdrop_window() { screen.set_world_window(0, 430, 640, -50, WindowOrientation::y_down); }
};

TEST_F(WorldWindow, BackdropWindowExamples) {
    backdrop_window();
    struct Case {
        Point world;
        Pixel pixel;
    };
    for (const Case c : {Case{{170, 0}, {170, 50}}, Case{{320, 200}, {319, 249}}, Case{{470, 200}, {469, 249}},
                         Case{{0, -50}, {0, 0}}, Case{{640, 430}, {639, 479}}, Case{{169, 200}, {169, 249}}})
        EXPECT_EQ(screen.to_pixel(c.world), c.pixel) << c.world.x << "," << c.world.y;
}

TEST_F(WorldWindow, RadiusInWorldXUnits) {
    backdrop_window();
    screen.draw_circle(Point{320, 200}, 150, 14);
    // Centre (319, 249); 150 world units are 150 pixels.
    EXPECT_EQ(screen.pixel(Pixel{469, 249}), 14);
    EXPECT_EQ(screen.pixel(Pixel{169, 249}), 14);
    EXPECT_EQ(screen.pixel(Pixel{319, 99}), 14);
    EXPECT_EQ(screen.pixel(Pixel{319, 399}), 14);
    EXPECT_EQ(screen.pixel(Pixel{470, 249}), 0);
    EXPECT_EQ(screen.pixel(Pixel{468, 249}), 0);
    EXPECT_EQ(screen.last_pixel(), (Pixel{319, 249}));
}

TEST_F(WorldWindow, YUpWindowOfTheCurve) {
    // x 0..255 left to right, y -24 at the bottom edge to 175 at the top.
    screen.set_world_window(0, -24, 255, 175, WindowOrientation::y_up);
    EXPECT_EQ(screen.to_pixel(Point{0, 175}), (Pixel{0, 0}));
    EXPECT_EQ(screen.to_pixel(Point{255, -24}), (Pixel{639, 479}));
    // y = 0 near row 421, y = 80 near row 229, y = 160 near row 36.
    EXPECT_EQ(screen.to_pixel(Point{0, 0}).y, 421);
    EXPECT_EQ(screen.to_pixel(Point{0, 80}).y, 229);
    EXPECT_EQ(screen.to_pixel(Point{0, 160}).y, 36);
}

TEST_F(WorldWindow, CornersAreOrderedAndEqualOnesRefused) {
    screen.set_world_window(640, -50, 0, 430, WindowOrientation::y_down);
    EXPECT_EQ(screen.to_pixel(Point{320, 200}), (Pixel{319, 249}));
    for (auto [x1, y1, x2, y2] : {std::array<float, 4>{1, 0, 1, 10}, {0, 5, 10, 5}, {3, 3, 3, 3}})
        EXPECT_THROW(screen.set_world_window(x1, y1, x2, y2, WindowOrientation::y_up), IllegalFunctionCall);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_THROW(screen.set_world_window(nan, 0, 1, 1, WindowOrientation::y_up), IllegalFunctionCall);
    // The refused calls left the window as it was.
    EXPECT_EQ(screen.to_pixel(Point{320, 200}), (Pixel{319, 249}));
    screen.reset_world_window();
    EXPECT_EQ(screen.to_pixel(Point{320, 200}), (Pixel{320, 200}));
}

TEST_F(WorldWindow, HalvesGoToEvenWithoutAWindow) {
    for (auto [v, p] : {std::pair{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2}, {2.49f, 2}})
        EXPECT_EQ(screen.to_pixel(Point{v, 0}).x, p) << v;
}

TEST_F(WorldWindow, RelativeSecondPointInWorldUnits) {
    screen.set_world_window(0, -24, 255, 175, WindowOrientation::y_up);
    // From (0, 120) to the point 256 to the right of it: the whole row.
    screen.draw_line(Point{0, 120}, Offset{256, 0}, 7);
    const int row = screen.to_pixel(Point{0, 120}).y;
    for (int x = 0; x < 640; ++x) ASSERT_EQ(screen.pixel(Pixel{x, row}), 7) << x;
    EXPECT_EQ(screen.last_pixel(), screen.to_pixel(Point{256, 120}));

    // Up 160 from (100, 0): a vertical line from row 421 to row 36.
    screen.draw_line(Point{100, 0}, Offset{0, 160}, 9);
    const int x = screen.to_pixel(Point{100, 0}).x;
    EXPECT_EQ(screen.pixel(Pixel{x, 421}), 9);
    EXPECT_EQ(screen.pixel(Pixel{x, 36}), 9);
    EXPECT_EQ(screen.pixel(Pixel{x, 35}), 0);
    EXPECT_EQ(screen.last_pixel(), (Pixel{x, 36}));
}

TEST_F(WorldWindow, LastPointFollowsEveryDrawingOperation) {
    backdrop_window();
    screen.set_pixel(Point{170, 0});
    EXPECT_EQ(screen.last_pixel(), (Pixel{170, 50}));
    EXPECT_EQ(screen.pixel(Pixel{170, 50}), 15);
    screen.draw_circle(Point{320, 200}, 10);
    EXPECT_EQ(screen.last_pixel(), (Pixel{319, 249}));
    screen.flood_fill(Point{470, 200}, 3);
    EXPECT_EQ(screen.last_pixel(), (Pixel{469, 249}));
    screen.draw_line(Point{0, 0}, Point{640, 430}, 2, LineKind::box);
    EXPECT_EQ(screen.last_pixel(), (Pixel{639, 479}));
    // A line to a point starts from the last pixel, also one set by the pen.
    screen.set_last_pixel(Pixel{10, 300});
    screen.draw_line_to(Point{170, 0}, 12);
    EXPECT_EQ(screen.pixel(Pixel{10, 300}), 12);
    EXPECT_EQ(screen.pixel(Pixel{170, 50}), 12);
    EXPECT_EQ(screen.last_pixel(), (Pixel{170, 50}));
    // A relative second point counts from the first point of its own call.
    screen.set_last_pixel(Pixel{10, 10});
    screen.draw_line(Point{170, 0}, Offset{300, 0}, 4);
    EXPECT_EQ(screen.last_pixel(), (Pixel{469, 50}));
}

}  // namespace
}  // namespace knifeedge
