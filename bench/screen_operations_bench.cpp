// The costly screen operations, each beside the memory traffic it cannot do
// without: a full-screen fill with a colour and with a tile, the scroll of
// the graphics screen by one text row, a full screen of text.  The budget
// report pairs each with its lower bound by name.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "bench_platform.h"
#include "screen/screen.h"

namespace knifeedge::bench {
namespace {

constexpr int width_px = Screen::width_px;
constexpr int height_px = Screen::max_height_px;
constexpr int cell_height_px = 16;

struct GraphicsScreen {
    BenchPlatform platform;
    Screen screen{platform, platform, platform};
    GraphicsScreen() { screen.set_mode(12); }
};

// The framebuffer's size, written by the floors below.
std::array<std::uint8_t, width_px * height_px> pixels{};

void fill_full_screen_colour(benchmark::State& state) {
    GraphicsScreen g;
    int colour = 1;
    for (auto _ : state) {
        g.screen.flood_fill(Point{320, 240}, colour, 15);
        colour = colour % 14 + 1;
    }
    // Each fill must have reached both far corners, or it timed less work.
    const int last = (colour + 12) % 14 + 1;
    if (g.screen.pixel({0, 0}) != last || g.screen.pixel({639, 479}) != last)
        state.SkipWithError("the fill did not cover the screen");
}
BENCHMARK(fill_full_screen_colour);

// Lower bound of any full-screen drawing: one write of every attribute.
void write_full_screen(benchmark::State& state) {
    int colour = 1;
    for (auto _ : state) {
        std::memset(pixels.data(), colour, pixels.size());
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
        colour = colour % 14 + 1;
    }
}
BENCHMARK(write_full_screen);

// The light and the dark checkerboard of the parameter backdrop, taken in
// turn so that every fill changes every pixel.
const std::string light_checker{85, 85, 85, 0, static_cast<char>(170), static_cast<char>(170), static_cast<char>(170), 0};
const std::string dark_checker{0, 0, 0, static_cast<char>(170), 0, 0, 0, 85};

void fill_full_screen_tile(benchmark::State& state) {
    GraphicsScreen g;
    bool light = true;
    for (auto _ : state) {
        g.screen.flood_fill_tile(Point{320, 240}, light ? light_checker : dark_checker, 15);
        light = !light;
    }
    // Light puts colour 7 on odd columns of even rows and even columns of
    // odd rows; dark puts 8 on the other pixels.
    const bool last_light = !light;
    const bool covered = last_light ? g.screen.pixel({1, 0}) == 7 && g.screen.pixel({638, 479}) == 7
                                    : g.screen.pixel({0, 0}) == 8 && g.screen.pixel({639, 479}) == 8;
    if (!covered) state.SkipWithError("the tile fill did not cover the screen");
}
BENCHMARK(fill_full_screen_tile);

// Lower bound of a tile fill: every row copied from its tile row.
void copy_tile_rows_full_screen(benchmark::State& state) {
    std::array<std::array<std::uint8_t, width_px>, 2> rows{};
    for (int x = 0; x < width_px; ++x) {
        rows[0][x] = x % 2 ? 7 : 0;
        rows[1][x] = x % 2 ? 0 : 7;
    }
    for (auto _ : state) {
        for (int y = 0; y < height_px; ++y)
            std::memcpy(pixels.data() + y * width_px, rows[y % 2].data(), width_px);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(copy_tile_rows_full_screen);

void scroll_one_text_row(benchmark::State& state) {
    GraphicsScreen g;
    g.screen.move_cursor(1, 1);
    for (int r = 1; r <= 29; ++r) g.screen.print_text("Scrolled text row", Ending::new_line);
    for (auto _ : state) {
        g.screen.move_cursor(29, 1);
        g.screen.new_line();
    }
}
BENCHMARK(scroll_one_text_row);

// Lower bound of a scroll: rows 2..29 moved up by one text row, row 29
// cleared.
void move_scroll_area_one_row(benchmark::State& state) {
    constexpr std::size_t row_bytes = width_px * cell_height_px;
    for (auto _ : state) {
        std::memmove(pixels.data(), pixels.data() + row_bytes, 28 * row_bytes);
        std::memset(pixels.data() + 28 * row_bytes, 0, row_bytes);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(move_scroll_area_one_row);

// 80 x 30 characters, every cell of the graphics screen; the last row does
// not scroll, so nothing is printed twice.
void print_full_text_screen(benchmark::State& state) {
    GraphicsScreen g;
    std::string line;
    for (int c = 0; c < 80; ++c) line += static_cast<char>('!' + c % 90);
    for (auto _ : state) {
        for (int r = 1; r <= 30; ++r) {
            g.screen.move_cursor(r, 1);
            g.screen.print_text(line, Ending::stay);
        }
    }
    if (g.screen.cursor() != Cell{30, 81}) state.SkipWithError("the text did not fill the last row");
}
BENCHMARK(print_full_text_screen);

}  // namespace
}  // namespace knifeedge::bench
