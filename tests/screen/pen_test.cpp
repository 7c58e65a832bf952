// Pen-command strings: the system's frames, arrow and lambda glyph checked
// pixel by pixel, the reading rules of the language, and its errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "screen/screen.h"
#include "test_platform.h"

namespace knifeedge {
namespace {

using PixelSet = std::set<std::pair<int, int>>;

// The pixels of a horizontal, vertical or 45-degree segment, both ends included.
void add_segment(PixelSet& set, Pixel a, Pixel b) {
    const int dx = (b.x > a.x) - (b.x < a.x);
    const int dy = (b.y > a.y) - (b.y < a.y);
    ASSERT_TRUE(a.x == b.x || a.y == b.y || std::abs(b.x - a.x) == std::abs(b.y - a.y));
    for (Pixel p = a;; p = {p.x + dx, p.y + dy}) {
        set.insert({p.x, p.y});
        if (p == b) break;
    }
}

PixelSet path(const std::vector<Pixel>& corners) {
    PixelSet set;
    for (size_t i = 1; i < corners.size(); ++i) add_segment(set, corners[i - 1], corners[i]);
    return set;
}

PixelSet rectangle_outline(Pixel top_left, Pixel bottom_right) {
    return path({top_left, {bottom_right.x, top_left.y}, bottom_right, {top_left.x, bottom_right.y}, top_left});
}

class Pen : public testing::ScreenFixture, public ::testing::Test {
protected:
    void SetUp() override { screen.set_mode(12); }

    // Every pixel that is not black, with the attributes found on them.
    PixelSet lit(std::set<int>* colours = nullptr) const {
        PixelSet set;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (const int a = screen.pixel({x, y}); a != 0) {
                    set.insert({x, y});
                    if (colours) colours->insert(a);
                }
        return set;
    }

    void expect_drawn(const PixelSet& expected, int colour) const {
        std::set<int> colours;
        EXPECT_EQ(lit(&colours), expected);
        EXPECT_EQ(colours, std::set<int>{colour});
    }
};

TEST_F(Pen, SystemFramesDrawTheirOutlinesAndEndAtTheTopRightCorner) {
    struct Case {
        const char* pen;
        Pixel top_left, bottom_right;
    };
    const Case cases[] = {
        {"B m16,16 c10 Nr475 d320 r475 u320", {16, 16}, {491, 336}},
        {"B  m100,10 c 10 nr 430 d 170 r430 u170  ", {100, 10}, {530, 180}},
        {"B m100,275 c10 Nr430 d170 r430 u170", {100, 275}, {530, 445}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pen);
        screen.clear();
        screen.set_last_pixel({600, 400});  // wherever the previous drawing left the pen
        screen.run_pen_string(c.pen);
        expect_drawn(rectangle_outline(c.top_left, c.bottom_right), 10);
        EXPECT_EQ(screen.last_pixel(), (Pixel{c.bottom_right.x, c.top_left.y}));
    }
}

TEST_F(Pen, ColourIsThePensOnlyTextKeepsItsForeground) {
    screen.run_pen_string("B m16,16 c10 Nr475 d320 r475 u320");
    EXPECT_EQ(screen.colour(), 15);
    screen.move_cursor(1, 1);
    screen.print_text("X", Ending::stay);
    EXPECT_EQ(screen_colours(screen.frame())[0][0], 'f');

    // A string without C draws in the foreground, not in the last C colour.
    screen.clear();
    screen.set_colour(4);
    screen.run_pen_string("BM 5,5 R2");
    expect_drawn(path({{5, 5}, {7, 5}}), 4);
    // a colour above 15 counts as 15
    screen.clear();
    screen.run_pen_string("BM 5,5 C20 D2");
    expect_drawn(path({{5, 5}, {5, 7}}), 15);
}

TEST_F(Pen, BlanksAndCaseDoNotMatter) {
    screen.run_pen_string("B m100,10 c10 nr 430");
    const PixelSet spaced = lit();
    const Pixel spaced_end = screen.last_pixel();
    screen.clear();
    screen.run_pen_string("B m100,10 c10 Nr430");
    EXPECT_EQ(lit(), spaced);
    EXPECT_EQ(screen.last_pixel(), spaced_end);
    EXPECT_EQ(spaced, path({{100, 10}, {530, 10}}));
    EXPECT_EQ(spaced_end, (Pixel{100, 10}));

    // blanks and tabs between a letter and its number and between digits
    screen.clear();
    screen.run_pen_string("b\tM 1 0 , 2\t0 c 1 2 R 1\t5");
    expect_drawn(path({{10, 20}, {25, 20}}), 12);
}

TEST_F(Pen, ArrowIsOneJoinedPath) {
    screen.run_pen_string("c14 BM 35,178  E2 L4 F2 U18 G2 R4 H1");
    expect_drawn(path({{35, 178}, {37, 176}, {33, 176}, {35, 178}, {35, 160}, {33, 162}, {37, 162}, {36, 161}}), 14);
    EXPECT_EQ(screen.last_pixel(), (Pixel{36, 161}));
}

TEST_F(Pen, LambdaGlyphDrawsItsSegmentsFromEveryStartPoint) {
    const std::string lambda_glyph = "c14 r1 d1 l2 bd1 br2 r1 d3 l1 g3 d1 br6 r1 u1 l1 u2 g1 u3 h2 d1";
    // the segments as offsets from the start pixel
    const std::pair<Pixel, Pixel> segments[] = {
        {{0, 0}, {1, 0}},  {{1, 0}, {1, 1}},   {{1, 1}, {-1, 1}}, {{1, 2}, {2, 2}},
        {{2, 2}, {2, 5}},  {{2, 5}, {1, 5}},   {{1, 5}, {-2, 8}}, {{-2, 8}, {-2, 9}},
        {{4, 9}, {5, 9}},  {{5, 9}, {5, 8}},   {{5, 8}, {4, 8}},  {{4, 8}, {4, 6}},
        {{4, 6}, {3, 7}},  {{3, 7}, {3, 4}},   {{3, 4}, {1, 2}},  {{1, 2}, {1, 3}},
    };
    const Pixel starts[] = {{35, 114}, {50, 162}, {190, 434}, {285, 434}, {533, 434}};
    for (const bool world_window : {false, true}) {
        for (const Pixel s : starts) {
            SCOPED_TRACE(::testing::Message() << "start " << s.x << "," << s.y << (world_window ? " with window" : ""));
            screen.set_mode(12);
            // the table and curve window: pen strings must ignore it
            if (world_window) screen.set_world_window(0, -24, 255, 175, WindowOrientation::y_up);
            screen.run_pen_string("BM " + std::to_string(s.x) + "," + std::to_string(s.y) + lambda_glyph);
            PixelSet expected;
            for (const auto& [from, to] : segments)
                add_segment(expected, {s.x + from.x, s.y + from.y}, {s.x + to.x, s.y + to.y});
            expect_drawn(expected, 14);
            EXPECT_EQ(screen.last_pixel(), (Pixel{s.x + 1, s.y + 3}));
        }
    }
}

TEST_F(Pen, CountsSignsPrefixesAndRelativeMoves) {
    struct Case {
        const char* pen;
        std::vector<std::vector<Pixel>> paths;
        Pixel end;
    };
    const Case cases[] = {
        // no number: a count of 1, also at the end of the text
        {"C9 BM 10,10 R D", {{{10, 10}, {11, 10}, {11, 11}}}, {11, 11}},
        // signs before a count: "--3" is 3, "-3" turns the direction round
        {"C9 BM 50,50 R--3 U-3", {{{50, 50}, {53, 50}, {53, 53}}}, {53, 53}},
        // M with a sign first: both numbers are offsets, each with its own sign
        {"C9 BM 100,100 M+5,-5 M -5,5", {{{100, 100}, {105, 95}, {100, 100}}}, {100, 100}},
        {"C9 BM 100,100 M +0,7", {{{100, 100}, {100, 107}}}, {100, 107}},
        // N returns after drawing; B moves without drawing, and a C between
        // a prefix and its move keeps the prefix
        {"C9 BM 20,20 NF4 B C9 R10 D2", {{{20, 20}, {24, 24}}, {{30, 20}, {30, 22}}}, {30, 22}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pen);
        screen.clear();
        screen.run_pen_string(c.pen);
        PixelSet expected;
        for (const auto& p : c.paths) expected.merge(path(p));
        expect_drawn(expected, 9);
        EXPECT_EQ(screen.last_pixel(), c.end);
    }
}

TEST_F(Pen, MovesFarOffTheScreenAreClippedAndSafe) {
    std::string far = "C2 BM 0,0";
    for (int i = 0; i < 200; ++i) far += " R99999 D99999";
    screen.run_pen_string(far);
    EXPECT_EQ(screen.last_pixel(), (Pixel{coordinate_limit, coordinate_limit}));
    for (int i = 0; i < 400; ++i) far += " H99999";
    screen.run_pen_string(far);
    EXPECT_EQ(screen.last_pixel(), (Pixel{-coordinate_limit, -coordinate_limit}));

    // a segment that starts off the screen shows its visible part only
    // ("M -5,0" is a relative move: it starts with a sign)
    screen.clear();
    screen.run_pen_string("C2 BM 0,10 BM -5,0 R10 BM 639,470 F20");
    PixelSet visible = path({{0, 10}, {5, 10}});
    visible.insert({639, 470});
    expect_drawn(visible, 2);
}

TEST_F(Pen, OutsideTheLanguageOrTheGraphicsModeIsIllegal) {
    for (const char* pen : {"c14 X5", "BM 10 20", "M 10", "P1,2", "C", "C-1", "R-", "R123456", "U1;D1", "BM 10,"}) {
        ScreenFixture f;
        f.screen.set_mode(12);
        EXPECT_THROW(f.screen.run_pen_string(pen), IllegalFunctionCall) << pen;
    }
    screen.set_mode(0);
    EXPECT_THROW(screen.run_pen_string("B m16,16 c10 Nr475"), IllegalFunctionCall);
}

}  // namespace
}  // namespace knifeedge
