// Timing of the screen operations a dialogue screen is made of: a full grid
// of text, scrolling, full-screen fills, lines reaching far off the screen,
// circles and arcs, and the mask picture's arcs, lines and fills together.
#include <benchmark/benchmark.h>

#include <string>

#include "screen/platform.h"
#include "screen/screen.h"

namespace knifeedge {
namespace {

struct QuietPlatform : Display, KeySource, ToneSink {
    void present(const Frame&) override {}
    std::string poll_key() override { return {}; }
    void play_tone(float, float) override {}
};

struct Bench {
    QuietPlatform platform;
    Screen screen{platform, platform, platform};
    Bench() { screen.set_mode(12); }
};

void BM_FullTextScreen(benchmark::State& state) {
    Bench b;
    const std::string line(79, 'x');
    for (auto _ : state) {
        b.screen.clear();
        for (int r = 1; r <= 30; ++r) {
            b.screen.move_cursor(r, 1);
            b.screen.print_text(line, Ending::stay);
        }
        benchmark::DoNotOptimize(b.screen.frame().attrs);
    }
}
BENCHMARK(BM_FullTextScreen);

void BM_ScrollOneLine(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        b.screen.move_cursor(29, 1);
        b.screen.new_line();
    }
}
BENCHMARK(BM_ScrollOneLine);

void BM_FullScreenFill(benchmark::State& state) {
    Bench b;
    int colour = 1;
    for (auto _ : state) {
        b.screen.flood_fill(Point{320, 240}, colour, 15);
        colour = colour % 14 + 1;
    }
}
BENCHMARK(BM_FullScreenFill);

void BM_FullScreenTileFill(benchmark::State& state) {
    Bench b;
    const std::string tile{85, 85, 85, 0, static_cast<char>(170), static_cast<char>(170), static_cast<char>(170), 0};
    for (auto _ : state) b.screen.flood_fill_tile(Point{320, 240}, tile, 15);
}
BENCHMARK(BM_FullScreenTileFill);

void BM_FarAwayLine(benchmark::State& state) {
    Bench b;
    for (auto _ : state) b.screen.draw_line(Point{-16e6f, -8e6f}, Point{16e6f, 8e6f}, 9, LineKind::line, 0x5555);
}
BENCHMARK(BM_FarAwayLine);

void BM_Circle150(benchmark::State& state) {
    Bench b;
    for (auto _ : state) b.screen.draw_circle(Point{320, 240}, 150, 14);
}
BENCHMARK(BM_Circle150);

void BM_Arc150(benchmark::State& state) {
    Bench b;
    for (auto _ : state) b.screen.draw_circle(Point{320, 240}, 150, 14, 0.34f, 0.0f);
}
BENCHMARK(BM_Arc150);

void BM_MaskPicture(benchmark::State& state) {
    Bench b;
    for (auto _ : state) {
        Screen& s = b.screen;
        s.clear();
        for (int i = 1; i <= 12; ++i)
            s.draw_line(Point{4.0f * i + 267, 150}, Point{4.0f * i + 271, 250}, i, LineKind::filled_box);
        struct Arc {
            float radius, start, end;
            int colour;
        };
        for (const Arc a : {Arc{150, 0, 0.34f, 8}, Arc{150, 0.34f, 0, -1}, Arc{130, 2.75f, 3.53f, -1},
                            Arc{130, 5.89f, 0.39f, -1}, Arc{100, 2.62f, 3.66f, -1}, Arc{100, 5.76f, 0.52f, -1},
                            Arc{60, 2.17f, 4.1f, -1}, Arc{60, 5.29f, 0.94f, -1}})
            s.draw_circle(Point{320, 200}, a.radius, a.colour, a.start, a.end);
        const float lines[10][4] = {{180, 250, 200, 250}, {460, 150, 440, 150}, {200, 150, 233, 150},
                                    {440, 250, 407, 250}, {233, 250, 287, 250}, {407, 150, 353, 150},
                                    {170, 200, 260, 200}, {470, 200, 380, 200}, {260, 200, 353, 250},
                                    {287, 150, 380, 200}};
        for (const auto& l : lines) s.draw_line(Point{l[0], l[1]}, Point{l[2], l[3]});
        struct Fill {
            float x, y;
            int colour;
        };
        for (const Fill f : {Fill{320, 100, 13}, Fill{320, 300, 13}, Fill{180, 210, 12}, Fill{210, 190, 6},
                             Fill{400, 190, 12}, Fill{420, 210, 6}, Fill{370, 210, 12}})
            s.flood_fill(Point{f.x, f.y}, f.colour, 15);
        benchmark::DoNotOptimize(s.grab_image(Point{170, 50}, Point{470, 350}));
    }
}
BENCHMARK(BM_MaskPicture);

}  // namespace
}  // namespace knifeedge
