// Modes, colours, the palette, the cursor, and what the screen passes on to
// its platform: the frame before every key poll, the tones.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "screen/screen.h"
#include "test_platform.h"

namespace knifeedge {
namespace {

using testing::ScreenFixture;
using testing::TestPlatform;
using testing::Tone;

// The tests here put a screen into a known state, make one kind of change, and read the result
// back through the Frame view and the getters. gtest builds a new fixture for each TEST_F, so no
// test sees another's screen. One TestPlatform serves as display, key source and tone sink at
// once. A new Screen starts in mode 0, which is why tests that draw in 640 x 480 call set_mode(12)
// first. The key and tone tests build their own platform and screen.
struct ScreenState : ::testing::Test, ScreenFixture {};

// Spoils the palette, colour, cursor, window, last point and pixels while already in mode 12, then
// sets mode 12 again. A shortcut that did nothing when the mode stays the same would fail here.
TEST_F(ScreenState, Mode12RestoresEveryDefault) {
    // The default table, entry by entry: attr -> r, g, b.
    const std::array<Rgb6, 16> table = {{
        {0, 0, 0}, {0, 0, 42}, {0, 42, 0}, {0, 42, 42}, {42, 0, 0}, {42, 0, 42}, {42, 21, 0}, {42, 42, 42},
        {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63}, {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
    }};
    screen.set_mode(12);
    // 63 + 256 * 63 is red 63, green 63, blue 0, a colour no entry of the table has, so an entry
    // that is not restored shows up.
    for (int a = 0; a < 16; ++a) screen.set_palette(a, 63 + 256 * 63);
    screen.set_colour(3);
    screen.move_cursor(17, 40);
    screen.set_world_window(0, 0, 10, 10, WindowOrientation::y_up);
    // Moves the last point away from the centre, so that the check for (320, 240) below means
    // something.
    screen.draw_line(Point{1, 1}, Point{9, 9}, 4);

    screen.set_mode(12);
    const Frame f = screen.frame();
    EXPECT_EQ(f.mode, 12);
    EXPECT_EQ(f.width_px, 640);
    EXPECT_EQ(f.height_px, 480);
    for (int a = 0; a < 16; ++a) EXPECT_EQ((*f.palette)[a], table[a]) << "attr " << a;
    EXPECT_EQ(screen.colour(), 15);
    EXPECT_EQ(screen.cursor(), (Cell{1, 1}));
    EXPECT_EQ(screen.text_rows(), 30);
    EXPECT_EQ(screen.last_pixel(), (Pixel{320, 240}));
    // ASSERT stops at the first lit pixel; EXPECT could print a failure for each of 307200.
    for (int i = 0; i < 640 * 480; ++i) ASSERT_EQ(f.attrs[i], 0) << "pixel " << i;
    // The window is off: coordinates are pixels again.
    EXPECT_EQ(screen.to_pixel(Point{5, 7}), (Pixel{5, 7}));

    // Mode 0 has 400 pixel rows, and 400 / 16 gives 25 text rows, where mode 12 has 480 / 16 = 30.
    screen.set_mode(0);
    EXPECT_EQ(screen.colour(), 7);
    EXPECT_EQ(screen.frame().height_px, 400);
    EXPECT_EQ(screen.text_rows(), 25);
    for (int bad : {1, 2, 9, 13, -1}) EXPECT_THROW(screen.set_mode(bad), IllegalFunctionCall) << bad;
}

TEST_F(ScreenState, ClearAndModeChangeBlankWhatEveryDrawingLeft) {
    // One drawing of each kind, each alone on a blank screen, then a clear
    // or a mode change: not one pixel may stay lit.  A second clear in a row
    // must leave the screen as blank as the first.
    struct Drawing {
        const char* what;
        // A plain function pointer: the lambdas capture nothing and get the screen as their
        // argument.
        void (*draw)(Screen&);
    };
    const Drawing drawings[] = {
        {"text", [](Screen& s) { s.print_text("Hauptmenu", Ending::new_line); }},
        {"scrolled text", [](Screen& s) { for (int i = 0; i < 40; ++i) s.print_text("x", Ending::new_line); }},
        {"a line", [](Screen& s) { s.draw_line(Point{0, 0}, Point{639, 479}, 4); }},
        {"a filled box", [](Screen& s) { s.draw_line(Point{10, 10}, Point{60, 40}, 2, LineKind::filled_box); }},
        {"a circle", [](Screen& s) { s.draw_circle(Point{320, 240}, 100, 5); }},
        {"an arc", [](Screen& s) { s.draw_circle(Point{320, 240}, 100, 5, 0.5f, 2.0f); }},
        {"a fill", [](Screen& s) { s.flood_fill(Point{5, 5}, 9, 15); }},
        {"a tile fill", [](Screen& s) { s.flood_fill_tile(Point{5, 5}, "\x55\x55\x55\x00", 15); }},
        {"a pixel", [](Screen& s) { s.set_pixel(Point{639, 479}); }},
        {"an image", [](Screen& s) { s.put_image(Point{3, 3}, Image{2, 1, {7, 7}}, 3); }},
        // Drawings that reach the first and the last row, or that run off
        // the screen, so that a clear must find every row they touched.
        {"a box around the screen", [](Screen& s) { s.draw_line(Point{0, 0}, Point{639, 479}, 3, LineKind::box); }},
        {"a line from the last point", [](Screen& s) {
             // set_pixel makes the top right corner the last point, so the line runs from there to
             // the bottom left corner.
             s.set_pixel(Point{639, 0});
             s.draw_line_to(Point{0, 479}, 6);
         }},
        {"text on the last row", [](Screen& s) {
             // Four characters from column 70 end in column 73, so the text stays on row 30
             // without wrapping.
             s.move_cursor(30, 70);
             s.print_text("Ende", Ending::stay);
         }},
        {"a flat ellipse", [](Screen& s) { s.draw_circle(Point{320, 240}, 300, 5, std::nullopt, std::nullopt, 0.1f); }},
        {"a tall ellipse", [](Screen& s) { s.draw_circle(Point{320, 240}, 250, 5, std::nullopt, std::nullopt, 8.0f); }},
        {"a circle larger than the screen", [](Screen& s) { s.draw_circle(Point{320, 479}, 500, 5); }},
        {"an arc with joined ends", [](Screen& s) { s.draw_circle(Point{320, 240}, 230, 5, 1.0f, 5.0f, 2.0f); }},
        {"a pen string", [](Screen& s) { s.run_pen_string("BM0,0 C4 R639 D479 L639 U479"); }},
        {"an inverted image at the bottom of a y-up window", [](Screen& s) {
             s.set_world_window(0, 0, 639, 479, WindowOrientation::y_up);
             // The image holds only attribute 0, so any lit pixel comes from the inversion. World
             // y 0 is the bottom edge of this window.
             s.put_image(Point{0, 0}, Image{3, 2, {0, 0, 0, 0, 0, 0}}, 2);
         }},
    };
    // Counts attributes, not colours, so a pixel counts even if its palette entry were black.
    auto lit = [](const Frame& f) {
        int n = 0;
        for (int i = 0; i < f.width_px * f.height_px; ++i) n += f.attrs[i] != 0;
        return n;
    };
    for (const Drawing& d : drawings) {
        for (bool by_mode : {false, true}) {
            SCOPED_TRACE(std::string(d.what) + (by_mode ? ", then set_mode" : ", then clear"));
            // Besides blanking the screen this turns off the world window that the last drawing
            // sets, which clear() would keep.
            screen.set_mode(12);
            d.draw(screen);
            // Without this a drawing that lit nothing would pass the blank checks below without
            // testing them.
            ASSERT_GT(lit(screen.frame()), 0) << "the drawing drew nothing";
            if (by_mode) screen.set_mode(12); else screen.clear();
            EXPECT_EQ(lit(screen.frame()), 0);
            screen.clear();
            EXPECT_EQ(lit(screen.frame()), 0);
        }
    }
}

// Compares the restarted screen with a new one twice: straight after the restart, and after both
// have drawn the same things.
TEST_F(ScreenState, RestartLeavesNothingOfTheLastSessionBehind) {
    // A session that changed every part of the state, ended while it waited
    // for a typed line; then the same drawing on the restarted screen and on
    // a new one must give the same frame, pixel for pixel.
    screen.set_mode(12);
    for (int a = 0; a < 16; ++a) screen.set_palette(a, 63);
    screen.set_colour(3);
    screen.set_world_window(0, 0, 10, 10, WindowOrientation::y_up);
    screen.draw_line(Point{0, 0}, Point{10, 10}, 4, LineKind::filled_box);
    for (int i = 0; i < 40; ++i) screen.print_text("Zeile", Ending::new_line);
    screen.move_cursor(29, 70);
    // There is no "\r", so the line is never finished: after the "1" the platform returns empty
    // once and throws SessionEnded at the next poll.
    platform.type("1");
    EXPECT_THROW(screen.input_number("Wert", true), SessionEnded);

    screen.restart();
    TestPlatform fresh_platform;
    // The new screen has a platform of its own, so the two share neither keys nor counters.
    Screen fresh(fresh_platform, fresh_platform, fresh_platform);
    auto same_state = [&](const char* when) {
        SCOPED_TRACE(when);
        const Frame a = screen.frame();
        const Frame b = fresh.frame();
        EXPECT_EQ(a.mode, b.mode);
        EXPECT_EQ(a.height_px, b.height_px);
        // restart() must also set the generation back to that of a new screen, whereas set_mode
        // and clear make it grow.
        EXPECT_EQ(a.generation, b.generation);
        EXPECT_EQ(a.cursor_row, b.cursor_row);
        EXPECT_EQ(a.cursor_col, b.cursor_col);
        EXPECT_EQ(a.reading_line, b.reading_line);
        EXPECT_EQ(a.cursor_attr, b.cursor_attr);
        // Compared by content, since each frame only carries a pointer to its palette.
        EXPECT_EQ(*a.palette, *b.palette);
        EXPECT_EQ(screen.last_pixel(), fresh.last_pixel());
        EXPECT_EQ(screen.to_pixel(Point{5, 7}), fresh.to_pixel(Point{5, 7}));
        // Every pixel, also the rows below mode 0's 400.
        int differing = 0;
        for (int i = 0; i < Screen::width_px * Screen::max_height_px; ++i) differing += a.attrs[i] != b.attrs[i];
        EXPECT_EQ(differing, 0);
    };
    same_state("restarted");
    EXPECT_EQ(screen.mode(), 0);
    EXPECT_EQ(screen.colour(), 7);
    EXPECT_EQ(screen.cursor(), (Cell{1, 1}));
    // Blanks, scrolling and a line from the last point, which depend on what
    // the screen remembers of its drawing.
    for (Screen* s : {&screen, &fresh}) {
        s->draw_line_to(Point{639, 0}, 2);
        // Texts with blanks at the end and at the start take turns. In mode 0 the cursor reaches
        // row 24 after 23 new lines, so the other 7 of the 30 scroll.
        for (int i = 0; i < 30; ++i) s->print_text(i % 2 ? "ab   " : "     c", Ending::new_line);
        // Blanks what was just drawn; a row that only the restarted screen failed to clear would
        // show as a difference in same_state.
        s->set_mode(12);
        s->print_text("Ende", Ending::stay);
    }
    same_state("drawn on again");
}

TEST_F(ScreenState, ClearKeepsTheWorldWindow) {
    screen.set_mode(12);
    // World y runs from -50 at the top to 430 at the bottom, 480 units on 480 rows, so world y 0
    // falls on pixel row 50.
    screen.set_world_window(0, 430, 640, -50, WindowOrientation::y_down);
    screen.draw_line(Point{0, 0}, Point{100, 100}, 2, LineKind::filled_box);
    screen.move_cursor(5, 5);
    screen.clear();
    EXPECT_EQ(screen.cursor(), (Cell{1, 1}));
    // The box covers about pixel rows 50 to 150, so this pixel was lit before the clear.
    EXPECT_EQ(screen.pixel(Pixel{50, 100}), 0);
    EXPECT_EQ(screen.to_pixel(Point{170, 0}), (Pixel{170, 50}));
}

TEST_F(ScreenState, ColoursAbove15CountAs15AndNegativeOnesAreRefused) {
    screen.set_mode(12);
    screen.set_colour(9);
    EXPECT_EQ(screen.colour(), 9);
    // Values above 15 are capped, not taken modulo 16, which would turn 200 into 8.
    screen.set_colour(200);
    EXPECT_EQ(screen.colour(), 15);
    screen.set_colour(0);
    EXPECT_EQ(screen.colour(), 0);
    EXPECT_THROW(screen.set_colour(-1), IllegalFunctionCall);
    // The refused call must leave the colour as it was.
    EXPECT_EQ(screen.colour(), 0);
}

TEST_F(ScreenState, APaletteChangeShowsInWhatIsAlreadyDrawn) {
    screen.set_mode(12);
    screen.draw_line(Point{10, 10}, Point{20, 20}, 13, LineKind::filled_box);
    const auto before = screen.frame().generation;
    // The colour packs red + 256 * green + 65536 * blue: 18 + 256 * 9 = 2322.
    screen.set_palette(13, 2322);  // red 18, green 9, blue 0
    const Frame f = screen.frame();
    EXPECT_EQ((*f.palette)[13], (Rgb6{18, 9, 0}));
    EXPECT_GT(f.generation, before);  // a display must show it again
    // Pixel (15, 15) lies inside the box; its index is row * 640 + column.
    EXPECT_EQ(f.attrs[15 * 640 + 15], 13);  // the pixels keep their attribute
    EXPECT_EQ((*f.palette)[12], (Rgb6{63, 21, 21}));

    screen.set_palette(1, 131586);  // 2, 2, 2
    EXPECT_EQ(screen.palette()[1], (Rgb6{2, 2, 2}));
    // 63 is the highest level of a channel, and attribute 0 can be changed like the others.
    screen.set_palette(0, 63 + 256 * 63 + 65536 * 63);
    EXPECT_EQ(screen.palette()[0], (Rgb6{63, 63, 63}));
}

TEST_F(ScreenState, PaletteArgumentsOutOfRange) {
    screen.set_mode(12);
    struct Case {
        int attr;
        long colour;
    };
    // 64 is one above the highest level, tried in red, green and blue in turn. 1L << 24 has 0 in
    // all three channels, so checking the channels alone would let it through.
    for (const Case c : {Case{16, 0}, Case{-1, 0}, Case{3, 64}, Case{3, 64 * 256}, Case{3, 64L * 65536},
                         Case{3, -1}, Case{3, 1L << 24}})
        EXPECT_THROW(screen.set_palette(c.attr, c.colour), IllegalFunctionCall) << c.attr << " " << c.colour;
    EXPECT_EQ(screen.palette()[3], (Rgb6{0, 42, 42}));
}

TEST_F(ScreenState, MoveCursorKeepsAMissingRowOrColumn) {
    screen.set_mode(12);
    screen.move_cursor(12, 34);
    screen.move_cursor(std::nullopt, 7);
    EXPECT_EQ(screen.cursor(), (Cell{12, 7}));
    screen.move_cursor(30, std::nullopt);
    EXPECT_EQ(screen.cursor(), (Cell{30, 7}));
    screen.move_cursor(1, 80);
    EXPECT_EQ(screen.cursor(), (Cell{1, 80}));
    // Each pair is one step outside the 30 x 80 grid in one part and valid in the other. The
    // cursor check after the loop catches a refusal that had already stored the valid part, such
    // as column 1 of {31, 1}.
    for (auto [r, c] : {std::pair{0, 1}, {31, 1}, {1, 0}, {1, 81}})
        EXPECT_THROW(screen.move_cursor(r, c), IllegalFunctionCall) << r << "," << c;
    EXPECT_EQ(screen.cursor(), (Cell{1, 80}));
}

// Counts what the display had been shown by the time each key was polled.
struct RecordingPlatform : testing::TestPlatform {
    // The values are copied now, because the frame only points to pixels that the screen may
    // change later. The base call keeps `presents` counting.
    void present(const Frame& frame) override {
        TestPlatform::present(frame);
        shown_generation = frame.generation;
        shown_pixel = frame.attrs[0];
    }
    std::uint64_t shown_generation = 0;
    // -1 is no attribute, so it means that nothing has been shown yet.
    int shown_pixel = -1;
};

TEST(ScreenKeys, PollShowsTheFrameFirstAndWaitSkipsEmptyPolls) {
    RecordingPlatform platform;
    Screen screen(platform, platform, platform);
    screen.set_mode(12);
    screen.plot(Pixel{0, 0}, 6);
    platform.type("7");
    EXPECT_EQ(screen.poll_key(), "7");
    EXPECT_EQ(platform.presents, 1);
    EXPECT_EQ(platform.shown_pixel, 6);
    EXPECT_EQ(platform.shown_generation, screen.frame().generation);
    EXPECT_EQ(screen.poll_key(), "");  // nothing waiting: at once, empty

    // Empty strings in the list are handed out like keys and do not count towards the end of the
    // session. The length 2 is needed because the key starts with a NUL byte.
    platform.keys = {"", "", std::string("\0H", 2)};
    EXPECT_EQ(screen.wait_key(), std::string("\0H", 2));
    // One present for each poll: 1 for "7", 1 for the empty poll, 3 in wait_key.
    EXPECT_EQ(platform.presents, 5);
}

TEST(ScreenTones, ToneGoesToTheSinkAsGiven) {
    testing::TestPlatform platform;
    Screen screen(platform, platform, platform);
    screen.play_tone(440, 2);
    screen.play_tone(37.5f, 0.5f);
    // 37.5 and 0.5 are exact in a float, so the tones can be compared with ==.
    EXPECT_EQ(platform.tones, (std::vector<Tone>{{440, 2}, {37.5f, 0.5f}}));
}

TEST_F(ScreenState, GenerationGrowsWithEveryChange) {
    screen.set_mode(12);
    auto g = screen.frame().generation;
    // Moves g up to the present value, so that each check measures only the step just before it.
    auto grew = [&] {
        const auto now = screen.frame().generation;
        const bool r = now > g;
        g = now;
        return r;
    };
    screen.plot(Pixel{1, 1}, 3);
    EXPECT_TRUE(grew());
    screen.print_text("a", Ending::stay);
    EXPECT_TRUE(grew());
    // Changes no pixel, yet must count as a change.
    screen.set_palette(2, 0);
    EXPECT_TRUE(grew());
    screen.clear();
    EXPECT_TRUE(grew());
    screen.set_mode(0);
    EXPECT_TRUE(grew());
}

}  // namespace
}  // namespace knifeedge
