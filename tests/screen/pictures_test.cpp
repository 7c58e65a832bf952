// The three pictures: the mask drawn unseen and kept, the mirror blank with
// its two checkerboards, the mask shown again under the grey palette.
#include "screen/pictures.h"

#include <gtest/gtest.h>

#include "screen/test_platform.h"

namespace knifeedge::testing {
namespace {

struct Pictures : ::testing::Test, ScreenFixture {
    PictureStore pictures;

    Pictures() { draw_intro_picture(screen, pictures); }

    // Attribute of the kept mask at screen pixel (x, y) of the intro picture.
    int mask_at(int x, int y) const {
        return pictures.mask_image->attrs.at(static_cast<std::size_t>((y - 50) * pictures.mask_image->width + (x - 170)));
    }
    int pixel(int x, int y) const { return screen.pixel(Pixel{x, y}); }
    // The mask's attribute farthest right on a pixel row.
    int rightmost_on_row(int y) const {
        for (int x = 470; x >= 170; --x)
            if (mask_at(x, y) != 0) return mask_at(x, y);
        return 0;
    }
};

TEST_F(Pictures, IntroLeavesABlankTextScreenAndKeepsTheMask) {
    EXPECT_EQ(screen.mode(), 0);
    const Frame frame = screen.frame();
    int lit = 0;
    for (int i = 0; i < frame.width_px * frame.height_px; ++i) lit += frame.attrs[i] != 0;
    EXPECT_EQ(lit, 0);
    EXPECT_EQ(screen.palette(), default_palette);

    // Corners (170, 50) and (470, 350), both included.
    EXPECT_EQ(pictures.mask_image->width, 301);
    EXPECT_EQ(pictures.mask_image->height, 301);
    EXPECT_EQ(pictures.checker_tile, std::string("\x55\x55\x55\x00\xaa\xaa\xaa\x00", 8));
}

TEST_F(Pictures, TheStoredMaskIsTheOneTheDrawingMakes) {
    // When the drawing changes, tools/make_mask_image.cpp writes the stored
    // mask anew.
    const Image drawn = draw_mask_image(screen);
    EXPECT_EQ(screen.mode(), 12);
    EXPECT_EQ(drawn.width, pictures.mask_image->width);
    EXPECT_EQ(drawn.height, pictures.mask_image->height);
    EXPECT_TRUE(drawn.attrs == pictures.mask_image->attrs) << "the stored mask differs from the drawn one";
}

TEST_F(Pictures, MaskHoldsItsFieldsOpeningsOutlineAndBand) {
    struct Fill {
        int x, y, colour;
    };
    // Every fill colours its start point.
    const Fill fills[] = {
        {320, 100, 13}, {320, 300, 13}, {180, 210, 12}, {210, 190, 6}, {400, 190, 12}, {420, 210, 6}, {370, 210, 12},
    };
    for (const Fill& f : fills) EXPECT_EQ(mask_at(f.x, f.y), f.colour) << f.x << "," << f.y;
    // The rim: white, except its piece from angle 0 to 0.34 in colour 8.
    EXPECT_EQ(mask_at(320, 50), 15);
    EXPECT_EQ(mask_at(170, 200), 15);
    EXPECT_EQ(mask_at(320, 350), 15);
    EXPECT_EQ(rightmost_on_row(180), 8);   // angle 0.13
    EXPECT_EQ(rightmost_on_row(230), 15);  // angle -0.2
    // The middle line, redrawn in the colour of the opening it closed.
    EXPECT_EQ(mask_at(320, 200), 12);
    // Outside the rim nothing is drawn.
    EXPECT_EQ(mask_at(172, 52), 0);
    EXPECT_EQ(mask_at(468, 348), 0);
}

TEST_F(Pictures, BackdropDrawsTheBlankWithBothCheckerboards) {
    draw_parameter_backdrop(screen, pictures);
    EXPECT_EQ(screen.mode(), 12);
    EXPECT_EQ(screen.colour(), 7);
    // The y-down window 0..640 x -50..430: world (320, 200) is pixel (319, 249).
    EXPECT_EQ(screen.to_pixel(Point{320, 200}), (Pixel{319, 249}));
    // The diameter in colour 14 on pixel row 249, x 170 to 468.
    for (int x : {170, 250, 319, 400, 468}) EXPECT_EQ(pixel(x, 249), 14) << x;
    EXPECT_EQ(pixel(169, 249), 15);  // the face's left end, white
    EXPECT_EQ(pixel(168, 249), 0);
    // Top face: colour 8 where x + y is even, 0 where odd.
    for (int y = 215; y <= 240; ++y)
        for (int x = 290; x <= 350; ++x) ASSERT_EQ(pixel(x, y), (x + y) % 2 == 0 ? 8 : 0) << x << "," << y;
    // Side band between the ellipses: colour 7 where x + y is odd, 0 where even.
    for (int y = 330; y <= 348; ++y)
        for (int x = 290; x <= 350; ++x) ASSERT_EQ(pixel(x, y), (x + y) % 2 == 1 ? 7 : 0) << x << "," << y;
    // The sides from the face down to the bottom edge, and the black outside.
    EXPECT_EQ(pixel(169, 265), 15);
    EXPECT_EQ(pixel(469, 265), 15);
    EXPECT_EQ(pixel(100, 265), 0);
    EXPECT_EQ(pixel(319, 400), 0);
    EXPECT_EQ(screen.palette(), default_palette);
}

TEST_F(Pictures, ReadingsPictureSetsTheGreyRampAndShowsTheMask) {
    screen.set_mode(12);
    show_readings_picture(screen, pictures);
    const Palette& palette = screen.palette();
    EXPECT_EQ(palette[0], (Rgb6{0, 0, 0}));
    EXPECT_EQ(palette[1], (Rgb6{2, 2, 2}));
    const int levels[] = {8, 12, 16, 20, 25, 29, 33, 37, 41, 46, 50};  // attributes 2..12
    for (int attr = 2; attr <= 12; ++attr) {
        const auto g = static_cast<std::uint8_t>(levels[attr - 2]);
        EXPECT_EQ(palette[attr], (Rgb6{g, g, g})) << attr;
    }
    EXPECT_EQ(palette[13], (Rgb6{18, 9, 0}));
    EXPECT_EQ(palette[14], default_palette[14]);
    EXPECT_EQ(palette[15], default_palette[15]);
    EXPECT_EQ(screen.colour(), 9);
    EXPECT_EQ(screen.to_pixel(Point{170, 0}), (Pixel{170, 50}));

    // On the cleared screen the mask shows exactly as it was drawn.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool inside = x >= 170 && x <= 470 && y >= 50 && y <= 350;
            ASSERT_EQ(pixel(x, y), inside ? mask_at(x, y) : 0) << x << "," << y;
        }
}

}  // namespace
}  // namespace knifeedge::testing
