// Grabbing a rectangle (both corners included) and putting it back with the
// five combining actions, in pixels and through both window orientations.
#include <gtest/gtest.h>

#include "screen/screen.h"
#include "test_platform.h"

namespace knifeedge {
namespace {

using testing::ScreenFixture;

struct Images : ::testing::Test, ScreenFixture {
    Images() { screen.set_mode(12); }
};

TEST_F(Images, GrabIncludesBothCornersRowByRow) {
    screen.plot(Pixel{10, 20}, 3);
    screen.plot(Pixel{13, 20}, 5);
    screen.plot(Pixel{10, 22}, 9);
    screen.plot(Pixel{13, 22}, 15);
    const Image image = screen.grab_image(Point{13, 22}, Point{10, 20});
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
    ASSERT_EQ(image.attrs.size(), 12u);
    EXPECT_EQ(image.attrs[0], 3);
    EXPECT_EQ(image.attrs[3], 5);
    EXPECT_EQ(image.attrs[8], 9);
    EXPECT_EQ(image.attrs[11], 15);
    EXPECT_EQ(image.attrs[5], 0);
}

TEST_F(Images, EachActionCombinesAsItSays) {
    const Image image{1, 1, {0b1010}};
    struct Case {
        int action;
        int on_screen;
        int result;
    };
    for (const Case c : {Case{0, 0b0110, 0b1110}, Case{1, 0b0110, 0b0010}, Case{2, 0b0110, 0b0101},
                         Case{3, 0b0110, 0b1010}, Case{4, 0b0110, 0b1100}, Case{4, 0, 0b1010}}) {
        screen.plot(Pixel{50, 60}, c.on_screen);
        screen.put_image(Point{50, 60}, image, c.action);
        EXPECT_EQ(screen.pixel(Pixel{50, 60}), c.result) << "action " << c.action;
    }
    EXPECT_THROW(screen.put_image(Point{50, 60}, image, 5), IllegalFunctionCall);
    EXPECT_THROW(screen.put_image(Point{50, 60}, image, -1), IllegalFunctionCall);
    EXPECT_THROW(screen.put_image(Point{50, 60}, Image{2, 2, {1, 2, 3}}, 3), IllegalFunctionCall);
}

TEST_F(Images, ExclusiveOrOnACleanAreaShowsTheImageAsGrabbed) {
    // The mask's rectangle, grabbed in pixels and put back at the world point
    // (170, 0) of the backdrop window, which is pixel (170, 50).
    screen.draw_circle(Point{320, 200}, 150, 15);
    screen.flood_fill(Point{320, 200}, 13, 15);
    const Image mask = screen.grab_image(Point{170, 50}, Point{470, 350});
    EXPECT_EQ(mask.width, 301);
    EXPECT_EQ(mask.height, 301);
    const Frame before = screen.frame();
    std::vector<std::uint8_t> drawn(before.attrs, before.attrs + 640 * 480);
    screen.clear();
    screen.set_world_window(0, 430, 640, -50, WindowOrientation::y_down);
    screen.put_image(Point{170, 0}, mask, 4);
    const Frame after = screen.frame();
    for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(after.attrs[i], drawn[i]) << i % 640 << "," << i / 640;
}

TEST_F(Images, YUpWindowPlacesTheBottomLeftPixel) {
    const Image image{2, 3, {1, 2, 3, 4, 5, 6}};
    screen.set_world_window(0, 0, 639, 479, WindowOrientation::y_up);
    // World (10, 0) is pixel (10, 479): the image's last row lands there.
    screen.put_image(Point{10, 0}, image, 3);
    EXPECT_EQ(screen.pixel(Pixel{10, 477}), 1);
    EXPECT_EQ(screen.pixel(Pixel{11, 477}), 2);
    EXPECT_EQ(screen.pixel(Pixel{10, 479}), 5);
    EXPECT_EQ(screen.pixel(Pixel{11, 479}), 6);
}

TEST_F(Images, ThePartsOffTheScreenAreClipped) {
    const Image image{3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    screen.put_image(Point{638, -1}, image, 3);
    EXPECT_EQ(screen.pixel(Pixel{638, 0}), 4);
    EXPECT_EQ(screen.pixel(Pixel{639, 1}), 8);
    screen.put_image(Point{-3e9f, 1e9f}, image, 3);  // wholly outside
    // A rectangle reaching off the screen reads 0 there and keeps its size.
    screen.plot(Pixel{0, 0}, 7);
    const Image corner = screen.grab_image(Point{-1, -1}, Point{0, 0});
    EXPECT_EQ(corner.width, 2);
    EXPECT_EQ(corner.attrs, (std::vector<std::uint8_t>{0, 0, 0, 7}));
    // Larger than the screen is refused.
    EXPECT_THROW(screen.grab_image(Point{-1e8f, 0}, Point{1e8f, 10}), IllegalFunctionCall);
}

}  // namespace
}  // namespace knifeedge
