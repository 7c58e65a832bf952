// Flood fills: the 4-connected area up to the border colour, in one colour
// or with a tile aligned to the screen; fills that re-create their start
// colour or paint the border colour still end.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "screen/screen.h"
#include "test_platform.h"
#include "thread_time.h"

namespace knifeedge {
namespace {

using testing::ScreenFixture;

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s += static_cast<char>(v);
    return s;
}

const std::string checker_tile = bytes({85, 85, 85, 0, 170, 170, 170, 0});

struct FloodFill : ::testing::Test, ScreenFixture {
    FloodFill() {
        screen.set_mode(12);
        // A box outline in 15 around x 100..200, y 50..150, with stripes
        // of colour 4 inside.
        screen.draw_line(Point{100, 50}, Point{200, 150}, 15, LineKind::box);
        for (int x = 110; x < 200; x += 20) screen.draw_line(Point{float(x), 51}, Point{float(x), 149}, 4);
    }
    // Every pixel inside the box satisfies pred(x, y, attr); the outline is
    // 15 and the outside 0.
    template <class Pred>
    void expect_box(Pred pred) const {
        for (int y = 40; y <= 160; ++y)
            for (int x = 90; x <= 210; ++x) {
                const int a = screen.pixel(Pixel{x, y});
                const bool inside = x > 100 && x < 200 && y > 50 && y < 150;
                const bool edge = !inside && x >= 100 && x <= 200 && y >= 50 && y <= 150;
                if (inside) {
                    ASSERT_TRUE(pred(x, y, a)) << x << "," << y << " is " << a;
                } else {
                    ASSERT_EQ(a, edge ? 15 : 0) << x << "," << y;
                }
            }
    }
};

TEST_F(FloodFill, FillsUpToTheBorderOverOtherColours) {
    screen.flood_fill(Point{150, 100}, 13, 15);
    expect_box([](int, int, int a) { return a == 13; });
    EXPECT_EQ(screen.last_pixel(), (Pixel{150, 100}));
}

TEST_F(FloodFill, BorderOfTheFillColourAndStartOnTheBorder) {
    // Border -1 is the fill colour: with 15 it fills the box.
    screen.flood_fill(Point{150, 100}, 15, -1);
    expect_box([](int, int, int a) { return a == 15; });
    // Starting on the border colour fills nothing.
    screen.flood_fill(Point{100, 50}, 3, 15);
    EXPECT_EQ(screen.pixel(Pixel{100, 50}), 15);
    EXPECT_EQ(screen.pixel(Pixel{0, 0}), 0);
    // Off the screen: nothing, no error.
    screen.flood_fill(Point{-5, 3000}, 3, 15);
    EXPECT_EQ(screen.pixel(Pixel{0, 479}), 0);
}

TEST_F(FloodFill, FourConnectedStopsAtADiagonalWall) {
    screen.clear();
    // A diamond of diagonal lines: only corner-touching pixels between inside and out.
    screen.draw_line(Point{300, 100}, Point{400, 200}, 9);
    screen.draw_line(Point{400, 200}, Point{300, 300}, 9);
    screen.draw_line(Point{300, 300}, Point{200, 200}, 9);
    screen.draw_line(Point{200, 200}, Point{300, 100}, 9);
    screen.flood_fill(Point{300, 200}, 2, 9);
    EXPECT_EQ(screen.pixel(Pixel{300, 200}), 2);
    EXPECT_EQ(screen.pixel(Pixel{300, 102}), 2);
    EXPECT_EQ(screen.pixel(Pixel{301, 100}), 0);
    EXPECT_EQ(screen.pixel(Pixel{0, 0}), 0);
}

TEST_F(FloodFill, CheckerTileGivesColours7And0Alternating) {
    screen.flood_fill_tile(Point{150, 100}, checker_tile, 15);
    // Row 0 of the tile (even y) sets every second pixel from the second
    // (odd x), row 1 from the first: colour 7 where x + y is odd.
    expect_box([](int x, int y, int a) { return a == ((x + y) % 2 == 1 ? 7 : 0); });
    EXPECT_EQ(screen.last_pixel(), (Pixel{150, 100}));
}

TEST_F(FloodFill, TileBitsAndRowsAlignToTheScreen) {
    // Three rows: byte k of a row gives the value 2^(k-1); 0x80 is the leftmost pixel.
    const std::string tile = bytes({0x80, 0, 0, 0, 0, 0x40, 0, 0, 0x01, 0x01, 0x01, 0x01});
    screen.flood_fill_tile(Point{150, 100}, tile, 15);
    expect_box([](int x, int y, int a) {
        const int row = y % 3, bit = x % 8;
        const int want = row == 0 ? (bit == 0 ? 1 : 0) : row == 1 ? (bit == 1 ? 2 : 0) : (bit == 7 ? 15 : 0);
        return a == want;
    });
}

TEST_F(FloodFill, TilesThatRecreateTheStartOrPaintTheBorderEnd) {
    // All zero: the start colour again.
    screen.flood_fill_tile(Point{150, 100}, bytes({0, 0, 0, 0}), 15);
    expect_box([](int, int, int a) { return a == 0; });
    // All fifteen: the border colour itself.
    screen.flood_fill_tile(Point{150, 100}, bytes({255, 255, 255, 255}), 15);
    expect_box([](int, int, int a) { return a == 15; });
    // A short last row is padded with zero bytes: 5 bytes are two rows.
    screen.clear();
    screen.draw_line(Point{100, 50}, Point{200, 150}, 15, LineKind::box);
    screen.flood_fill_tile(Point{150, 100}, bytes({0, 0, 0, 0xFF, 0xFF}), 15);
    expect_box([](int, int y, int a) { return a == (y % 2 == 0 ? 8 : 1); });
}

TEST_F(FloodFill, TileArguments) {
    EXPECT_THROW(screen.flood_fill_tile(Point{150, 100}, "", 15), IllegalFunctionCall);
    EXPECT_THROW(screen.flood_fill_tile(Point{150, 100}, std::string(257, '\x01'), 15), IllegalFunctionCall);
    EXPECT_THROW(screen.flood_fill(Point{150, 100}, -2, 15), IllegalFunctionCall);
    EXPECT_THROW(screen.flood_fill(Point{150, 100}, 3, -2), IllegalFunctionCall);
    EXPECT_EQ(screen.pixel(Pixel{155, 100}), 0);
    // Border -1 of a tile fill is the foreground, here the box's 15.
    screen.flood_fill_tile(Point{150, 100}, bytes({0xFF, 0, 0, 0}), -1);
    expect_box([](int, int, int a) { return a == 1; });
    // 64 rows are allowed: the last of them shows at y = 63 modulo 64.
    std::string tile64;
    for (int r = 0; r < 63; ++r) tile64 += bytes({0, 0xFF, 0, 0});
    tile64 += bytes({0, 0, 0xFF, 0});
    screen.flood_fill_tile(Point{150, 100}, tile64, 15);
    expect_box([](int, int y, int a) { return a == (y % 64 == 63 ? 4 : 2); });
}

// The area of a fill by its definition, pixel by pixel: the 4-connected set
// of pixels around the start that are not of the border colour.
std::vector<bool> area_by_definition(const Frame& f, Pixel start, int border) {
    std::vector<bool> in(static_cast<std::size_t>(f.width_px) * f.height_px, false);
    auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * f.width_px + x; };
    if (f.attrs[at(start.x, start.y)] == border) return in;
    std::vector<Pixel> todo = {start};
    in[at(start.x, start.y)] = true;
    while (!todo.empty()) {
        const Pixel p = todo.back();
        todo.pop_back();
        for (const Pixel n : {Pixel{p.x - 1, p.y}, Pixel{p.x + 1, p.y}, Pixel{p.x, p.y - 1}, Pixel{p.x, p.y + 1}}) {
            if (n.x < 0 || n.x >= f.width_px || n.y < 0 || n.y >= f.height_px) continue;
            if (in[at(n.x, n.y)] || f.attrs[at(n.x, n.y)] == border) continue;
            in[at(n.x, n.y)] = true;
            todo.push_back(n);
        }
    }
    return in;
}

TEST(FloodFillScreen, EveryFillCoversExactlyItsAreaWhateverTheLayout) {
    // Walls and specks of the border colour 15 and of other colours at odd
    // columns and lengths, narrow gaps, areas that touch the screen's edges;
    // each layout filled from several starts, with a colour and with a tile.
    // Outside its area no pixel may change, inside each takes its colour.
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned>(n));
    };
    const std::string tile = bytes({0x0F, 0x33, 0x55, 0, 0xF0, 0xCC, 0xAA, 0xFF, 0x81, 0, 0, 0x18});
    for (int layout = 0; layout < 12; ++layout) {
        for (int start = 0; start < 4; ++start) {
            SCOPED_TRACE("layout " + std::to_string(layout) + ", start " + std::to_string(start));
            ScreenFixture f;
            f.screen.set_mode(12);
            unsigned layout_seed = 777u + static_cast<unsigned>(layout);
            std::swap(seed, layout_seed);
            for (int i = 0; i < 40; ++i) {
                const float x = static_cast<float>(next(640)), y = static_cast<float>(next(480));
                const int colour = next(3) == 0 ? next(15) : 15;
                if (next(2) == 0)
                    f.screen.draw_line(Point{x, y}, Point{x + next(200) - 100, y + next(200) - 100}, colour);
                else
                    f.screen.draw_line(Point{x, y}, Point{x + next(30), y + next(30)}, colour, LineKind::box);
            }
            std::swap(seed, layout_seed);
            const Pixel at{next(640), next(480)};
            const std::vector<std::uint8_t> before(f.screen.frame().attrs, f.screen.frame().attrs + 640 * 480);
            const std::vector<bool> area = area_by_definition(f.screen.frame(), at, 15);
            const bool tiled = start % 2 == 1;
            if (tiled)
                f.screen.flood_fill_tile(Point{static_cast<float>(at.x), static_cast<float>(at.y)}, tile, 15);
            else
                f.screen.flood_fill(Point{static_cast<float>(at.x), static_cast<float>(at.y)}, 9, 15);
            for (int y = 0; y < 480; ++y)
                for (int x = 0; x < 640; ++x) {
                    const std::size_t i = static_cast<std::size_t>(y) * 640 + x;
                    int want = before[i];
                    if (area[i]) {
                        if (!tiled) {
                            want = 9;
                        } else {
                            // Byte k of the tile row gives bit 2^k of the attribute.
                            const int r = y % 3, bit = 0x80 >> (x % 8);
                            want = 0;
                            for (int k = 0; k < 4; ++k)
                                if (static_cast<unsigned char>(tile[4 * r + k]) & bit) want |= 1 << k;
                        }
                    }
                    ASSERT_EQ(f.screen.pixel(Pixel{x, y}), want) << "at " << x << "," << y;
                }
        }
    }
}

TEST(FloodFillScreen, WholeScreenFillIsQuick) {
    ScreenFixture f;
    f.screen.set_mode(12);
    const auto t0 = knifeedge::testing::thread_time();
    f.screen.flood_fill(Point{320, 240}, 5, 15);
    f.screen.flood_fill_tile(Point{0, 0}, checker_tile, 15);
    const auto elapsed = knifeedge::testing::thread_time() - t0;
    // A few milliseconds when optimised; the bound leaves room for sanitizers.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count(), 400);
    EXPECT_EQ(f.screen.pixel(Pixel{639, 479}), 0);  // 639 + 479 even
    EXPECT_EQ(f.screen.pixel(Pixel{638, 479}), 7);
}

}  // namespace
}  // namespace knifeedge
