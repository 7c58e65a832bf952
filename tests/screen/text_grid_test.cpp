// The text grid: where printed texts land (the fit rule, the wrap at column
// 81, tab_to and skip_spaces), scrolling of rows 1..last-1 with their pixels,
// and a character replacing its whole cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "test_platform.h"

namespace knifeedge {
namespace {

using testing::grid_dump;
using testing::row_text;
using testing::ScreenFixture;

std::string padded(const std::string& s) { return s + std::string(80 - s.size(), ' '); }

struct TextGrid : ::testing::Test, ScreenFixture {
    TextGrid() { screen.set_mode(12); }
};

TEST_F(TextGrid, ASecondTextThatDoesNotFitStartsOnTheNextRow) {
    const std::string first(69, 'a');
    const std::string second(67, 'b');
    screen.print_text(first, Ending::stay);
    EXPECT_EQ(screen.cursor(), (Cell{1, 70}));
    screen.print_text(second, Ending::stay);
    EXPECT_EQ(row_text(screen, 1), padded(first)) << grid_dump(screen);
    EXPECT_EQ(row_text(screen, 2), padded(second)) << grid_dump(screen);
    EXPECT_EQ(screen.cursor(), (Cell{2, 68}));
}

TEST_F(TextGrid, FitRuleCountsScreenCharactersAndSparesColumnOne) {
    // 11 letters "ä" are 22 bytes of UTF-8 but 11 screen characters:
    // at column 70 they end exactly in column 80.
    screen.move_cursor(1, 70);
    screen.print_text("äääääääääää", Ending::stay);
    EXPECT_EQ(row_text(screen, 1), std::string(69, ' ') + "äääääääääää") << grid_dump(screen);
    EXPECT_EQ(screen.cursor(), (Cell{1, 81}));  // the line is full

    // One more character after a full line starts a new line first.
    screen.print_text("x", Ending::stay);
    EXPECT_EQ(row_text(screen, 2), padded("x"));

    // Longer than a line at column 1: no new line first, it runs on.
    screen.move_cursor(5, 1);
    screen.print_text(std::string(100, 'c'), Ending::new_line);
    EXPECT_EQ(row_text(screen, 5), std::string(80, 'c'));
    EXPECT_EQ(row_text(screen, 6), padded(std::string(20, 'c')));
    EXPECT_EQ(screen.cursor(), (Cell{7, 1}));
}

TEST_F(TextGrid, EndingsAndAFullLine) {
    screen.print_text("Zeile", Ending::new_line);
    EXPECT_EQ(screen.cursor(), (Cell{2, 1}));
    // 80 characters leave the cursor at column 81; an empty text stays there.
    screen.print_text(std::string(80, 'z'), Ending::stay);
    EXPECT_EQ(screen.cursor(), (Cell{2, 81}));
    screen.print_text("", Ending::stay);
    EXPECT_EQ(screen.cursor(), (Cell{2, 81}));
    // put_char finding column 81 starts a new line first.
    screen.put_char('Q');
    EXPECT_EQ(row_text(screen, 3), padded("Q"));
    EXPECT_EQ(screen.cursor(), (Cell{3, 2}));
    screen.put_chars("RS");
    EXPECT_EQ(row_text(screen, 3), padded("QRS"));
}

TEST_F(TextGrid, NewLineOnRow29ScrollsRows1To29AndLeavesRow30) {
    for (int r = 1; r <= 30; ++r) {
        screen.move_cursor(r, 1);
        screen.print_text("row " + std::to_string(r), Ending::stay);
    }
    screen.move_cursor(29, 10);
    screen.new_line();
    EXPECT_EQ(screen.cursor(), (Cell{29, 1}));
    for (int r = 1; r <= 28; ++r) EXPECT_EQ(row_text(screen, r), padded("row " + std::to_string(r + 1))) << grid_dump(screen);
    EXPECT_EQ(row_text(screen, 29), padded("")) << grid_dump(screen);
    EXPECT_EQ(row_text(screen, 30), padded("row 30"));

    // On the last row a new line also scrolls 1..29 and lands on row 29.
    screen.move_cursor(30, 1);
    screen.new_line();
    EXPECT_EQ(screen.cursor(), (Cell{29, 1}));
    EXPECT_EQ(row_text(screen, 1), padded("row 3"));
    EXPECT_EQ(row_text(screen, 30), padded("row 30"));
}

TEST_F(TextGrid, ScrollingMovesThePixelsOfRows1To29) {
    screen.plot(Pixel{100, 20}, 4);   // grid row 2
    screen.plot(Pixel{639, 16}, 6);   // first pixel row of grid row 2, last column
    screen.plot(Pixel{3, 10}, 2);     // row 1, scrolled away
    screen.plot(Pixel{100, 470}, 5);  // row 30
    screen.move_cursor(29, 1);
    screen.new_line();
    EXPECT_EQ(screen.pixel(Pixel{100, 4}), 4);
    EXPECT_EQ(screen.pixel(Pixel{100, 20}), 0);
    EXPECT_EQ(screen.pixel(Pixel{639, 0}), 6);
    EXPECT_EQ(screen.pixel(Pixel{3, 10}), 0);
    EXPECT_EQ(screen.pixel(Pixel{100, 470}), 5);
    EXPECT_EQ(screen.pixel(Pixel{100, 454}), 0);  // row 29 is freed
}

TEST_F(TextGrid, EveryScrollMovesTheWholePictureOfRows2To29UpOneRow) {
    // Rows of text of every length, pixels far right of short text, and a
    // row wider than the one it lands on and narrower than it, each
    // scrolled over the others: after each scroll the framebuffer is the
    // one before it with pixel rows 16..463 moved up by 16, row 29 blank and
    // row 30 as it was.
    for (int r = 1; r <= 30; ++r) {
        screen.move_cursor(r, 1);
        screen.print_text(std::string(static_cast<std::size_t>(r * 37 % 81), static_cast<char>('A' + r % 26)), Ending::stay);
    }
    screen.plot(Pixel{600, 16 * 6 + 3}, 9);
    screen.pixel_line(Pixel{0, 16 * 9 + 15}, Pixel{639, 16 * 9 + 15}, 3);
    screen.plot(Pixel{639, 16 * 12}, 11);
    for (int scroll = 0; scroll < 31; ++scroll) {
        const Frame before_frame = screen.frame();
        const std::vector<std::uint8_t> before(before_frame.attrs, before_frame.attrs + 640 * 480);
        screen.move_cursor(29, 1);
        screen.new_line();
        const std::uint8_t* after = screen.frame().attrs;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const int expected = y < 448 ? before[static_cast<std::size_t>((y + 16) * 640 + x)]
                                     : y < 464 ? 0
                                               : before[static_cast<std::size_t>(y * 640 + x)];
                ASSERT_EQ(after[y * 640 + x], expected) << "scroll " << scroll << " at " << x << "," << y;
            }
        // Every few scrolls a long or a short text lands on row 28.
        screen.move_cursor(28, 1);
        screen.print_text(std::string(scroll % 3 == 0 ? 79 : 2, 'z'), Ending::stay);
    }
}

TEST_F(TextGrid, LinesBeforeRow29DoNotScroll) {
    screen.print_text("top", Ending::stay);
    screen.move_cursor(28, 1);
    screen.new_line();
    EXPECT_EQ(screen.cursor(), (Cell{29, 1}));
    EXPECT_EQ(row_text(screen, 1), padded("top"));
}

TEST(TextMode0, TwentyFiveRowsScrollingRows1To24) {
    ScreenFixture f;  // a new screen is in mode 0
    Screen& screen = f.screen;
    EXPECT_EQ(screen.mode(), 0);
    EXPECT_EQ(screen.frame().height_px, 400);
    EXPECT_EQ(screen.colour(), 7);
    for (int r = 1; r <= 25; ++r) {
        screen.move_cursor(r, 1);
        screen.print_text("line " + std::to_string(r), Ending::stay);
    }
    EXPECT_THROW(screen.move_cursor(26, 1), IllegalFunctionCall);
    screen.move_cursor(24, 1);
    screen.print_text("", Ending::new_line);
    EXPECT_EQ(screen.cursor(), (Cell{24, 1}));
    const auto text = screen_text(screen.frame());
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(text[0], padded("line 2"));
    EXPECT_EQ(text[22], padded("line 24"));
    EXPECT_EQ(text[23], padded(""));
    EXPECT_EQ(text[24], padded("line 25"));
    EXPECT_EQ(screen_colours(screen.frame())[24].substr(0, 4), "7777");
}

TEST_F(TextGrid, ACharacterReplacesItsWholeCell) {
    screen.draw_line(Point{0, 0}, Point{639, 479}, 4, LineKind::filled_box);
    screen.set_colour(14);
    screen.move_cursor(2, 3);
    screen.print_text("A", Ending::stay);
    // Cell (2, 3) is x 16..23, y 16..31: only 14 and 0 remain there, both present.
    int lit = 0, dark = 0;
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 24; ++x) {
            const int a = screen.pixel(Pixel{x, y});
            ASSERT_TRUE(a == 14 || a == 0) << x << "," << y << " is " << a;
            (a == 14 ? lit : dark)++;
        }
    EXPECT_GT(lit, 0);
    EXPECT_GT(dark, 0);
    EXPECT_EQ(screen.pixel(Pixel{15, 16}), 4);  // the neighbour cells keep their colour
    EXPECT_EQ(screen.pixel(Pixel{24, 31}), 4);
    EXPECT_EQ(screen_colours(screen.frame())[1][2], 'e');

    // A blank erases the cell.
    screen.move_cursor(2, 3);
    screen.print_text(" ", Ending::stay);
    for (int y = 16; y < 32; ++y)
        for (int x = 16; x < 24; ++x) ASSERT_EQ(screen.pixel(Pixel{x, y}), 0);
}

TEST_F(TextGrid, TabToAndSkipSpaces) {
    screen.print_text("abcd", Ending::stay);
    screen.tab_to(13);
    EXPECT_EQ(screen.cursor(), (Cell{1, 13}));
    screen.print_text("x", Ending::stay);
    EXPECT_EQ(row_text(screen, 1), padded("abcd        x"));
    // Already right of the column: a new line first.
    screen.tab_to(7);
    EXPECT_EQ(screen.cursor(), (Cell{2, 7}));
    // At the column itself nothing happens.
    screen.tab_to(7);
    EXPECT_EQ(screen.cursor(), (Cell{2, 7}));
    // Columns count modulo 80.
    screen.move_cursor(3, 1);
    screen.tab_to(93);
    EXPECT_EQ(screen.cursor(), (Cell{3, 13}));
    // The blanks erase what stood there.
    screen.move_cursor(4, 1);
    screen.print_text("zzzzzz", Ending::stay);
    screen.move_cursor(4, 1);
    screen.skip_spaces(6);
    EXPECT_EQ(screen.cursor(), (Cell{4, 7}));
    EXPECT_EQ(row_text(screen, 4), padded(""));
    screen.skip_spaces(86);
    EXPECT_EQ(screen.cursor(), (Cell{4, 13}));
    screen.skip_spaces(0);
    EXPECT_EQ(screen.cursor(), (Cell{4, 13}));
}

}  // namespace
}  // namespace knifeedge
