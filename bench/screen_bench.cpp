// Timing of the drawing operations that the budgeted benchmarks do not time
// one by one: a styled line reaching far off the screen, a circle and an arc.
// Fills, scrolling, text and the pictures are timed with their lower bounds
// in screen_operations_bench.cpp and screens_bench.cpp.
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

}  // namespace
}  // namespace knifeedge
