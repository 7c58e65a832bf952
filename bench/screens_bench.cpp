// Every screen of a session, each timed from the call that draws it to the
// key that leaves it, over the ten-zone mirror: the title text, the intro
// picture drawn unseen, the parameter entry with its four screens, the
// readings entry over the mask, the menu, the results table and the curve.
// The keys come from the bench platform as soon as the screen waits; its
// lower bound is one write of the whole framebuffer (write_full_screen).
#include <benchmark/benchmark.h>

#include <string>

#include "bench_platform.h"
#include "dialogue/dialogue_state.h"
#include "dialogue/mirror_parameters.h"
#include "dialogue/readings.h"
#include "dialogue/title_screen.h"
#include "presentation/presentation.h"
#include "screen/pictures.h"
#include "screen/screen.h"
#include "ten_zone_mirror.h"

namespace knifeedge::bench {
namespace {

struct Session {
    BenchPlatform platform;
    Screen screen{platform, platform, platform};
    DialogueState state;

    Session() {
        draw_intro_picture(screen, state.pictures);
        state.run = reduced_ten_zone_run();
    }
    // As the result screens find it: graphics mode, colour 7, the plot's
    // world window.
    void as_after_readings() {
        screen.set_mode(12);
        screen.set_colour(7);
        screen.set_world_window(0, -24, 255, 175, WindowOrientation::y_up);
    }
};

void screen_title_text(benchmark::State& state) {
    Session s;
    for (auto _ : state) {
        s.screen.set_mode(0);
        s.platform.type("x");
        show_title_screen(s.screen);
    }
}
BENCHMARK(screen_title_text);

void screen_intro_picture(benchmark::State& state) {
    Session s;
    for (auto _ : state) draw_intro_picture(s.screen, s.state.pictures);
    if (!s.state.pictures.mask_image || s.state.pictures.mask_image->width != 301 || s.screen.mode() != 0)
        state.SkipWithError("the intro picture did not keep the mask");
}
BENCHMARK(screen_intro_picture);

void screen_parameter_entry(benchmark::State& state) {
    Session s;
    const std::string keys = ten_zone_parameter_keys("\r");
    for (auto _ : state) {
        s.platform.type(keys);
        enter_mirror_parameters(s.screen, s.state);
    }
    if (s.state.run.mirror.zone_count != 10 || s.state.run.zones.outer_radius[10] != 125)
        state.SkipWithError("the parameter entry did not take the ten zones");
}
BENCHMARK(screen_parameter_entry);

void screen_readings_entry(benchmark::State& state) {
    Session s;
    s.screen.set_mode(12);
    const std::string keys = ten_zone_reading_keys("\r");
    for (auto _ : state) {
        s.platform.type(keys);
        enter_readings(s.screen, s.state);
    }
    if (s.state.run.zones.reading[10] != 2.92f || s.state.run.values.vertical_magnification != 10)
        state.SkipWithError("the readings entry did not take the readings");
}
BENCHMARK(screen_readings_entry);

void screen_main_menu(benchmark::State& state) {
    Session s;
    s.as_after_readings();
    for (auto _ : state) {
        s.platform.type("1");
        benchmark::DoNotOptimize(main_menu(s.screen, s.state.run));
    }
}
BENCHMARK(screen_main_menu);

void screen_results_table(benchmark::State& state) {
    Session s;
    s.as_after_readings();
    for (auto _ : state) {
        s.platform.type("x");
        results_table(s.screen, s.state.run);
    }
}
BENCHMARK(screen_results_table);

void screen_curve_ten_zones(benchmark::State& state) {
    Session s;
    s.as_after_readings();
    const Run reduced = s.state.run;
    for (auto _ : state) {
        // show_curve rewrites plot_height; every pass starts from the reduction.
        s.state.run.zones.plot_height = reduced.zones.plot_height;
        s.platform.type("x");
        show_curve(s.screen, s.state.run);
    }
    // A closed profile ends with the ten rising tones: the whole screen ran.
    if (s.platform.tones != 10 * static_cast<long>(state.iterations()))
        state.SkipWithError("the curve did not close: no result line and tones");
}
BENCHMARK(screen_curve_ten_zones);

}  // namespace
}  // namespace knifeedge::bench
