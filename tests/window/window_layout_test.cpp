// Where the screen lands in windows of every size: whole factors with a
// centred letterbox, shrinking below 640 x 480, the text mode's 400 rows, and
// the first window's factor for a desktop.
#include <gtest/gtest.h>

#include "platform/window/sdl_layout.h"

namespace knifeedge {
namespace {

struct FitCase {
    int out_w, out_h;
    ScreenRect expected;
};

TEST(ScreenArea, LargestWholeFactorCentredElseShrunkToFit) {
    const FitCase cases[] = {
        {640, 480, {0, 0, 640, 480}},
        {1280, 960, {0, 0, 1280, 960}},
        {1300, 1000, {10, 20, 1280, 960}},   // 2x, 20 and 40 pixels to spare
        {1920, 1080, {320, 60, 1280, 960}},  // height binds: 2x, not 3x
        {1000, 480, {180, 0, 640, 480}},     // wide window: pillarbox
        {2000, 3000, {40, 780, 1920, 1440}}, // tall window: width binds, 3x
        {600, 480, {0, 15, 600, 450}},       // narrower than 640: 0.9375
        {640, 300, {120, 0, 400, 300}},      // lower than 480: 0.625
        {320, 240, {0, 0, 320, 240}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fit_screen_area(c.out_w, c.out_h), c.expected) << c.out_w << " x " << c.out_h;
    }
}

TEST(ScreenArea, EmptyOrNegativeOutputGivesNothing) {
    EXPECT_EQ(fit_screen_area(0, 0), ScreenRect{});
    EXPECT_EQ(fit_screen_area(640, 0), ScreenRect{});
    EXPECT_EQ(fit_screen_area(-5, 480), ScreenRect{});
}

TEST(ScreenArea, TextModeRowsAreLetterboxedAtTheSameScale) {
    EXPECT_EQ(place_frame({0, 0, 640, 480}, 400), (ScreenRect{0, 40, 640, 400}));
    EXPECT_EQ(place_frame({10, 20, 1280, 960}, 400), (ScreenRect{10, 100, 1280, 800}));
    EXPECT_EQ(place_frame({10, 20, 1280, 960}, 480), (ScreenRect{10, 20, 1280, 960}));
}

TEST(ScreenArea, FirstWindowFitsTheDesktopWithItsTitleBar) {
    EXPECT_EQ(window_scale_for_desktop(1024, 768), 1);
    EXPECT_EQ(window_scale_for_desktop(1920, 1080), 2);
    EXPECT_EQ(window_scale_for_desktop(1920, 1000), 1);  // 960 + title bar does not fit in 1000
    EXPECT_EQ(window_scale_for_desktop(3840, 2160), 4);
    EXPECT_EQ(window_scale_for_desktop(800, 400), 1);    // never below 1
    EXPECT_EQ(window_scale_for_desktop(0, 0), 1);
}

}  // namespace
}  // namespace knifeedge
