// What a person at the desktop feels, measured from outside on the window
// under an Xvfb of the benchmark's own: the time from the exec of knifeedge
// to the first frame in the window that shows the whole title text, and the
// processor time the program takes while it waits at the main menu (the
// keys up to the menu are typed first with --keys).  The frames to look for
// are made by running the same dialogue headless in this process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "ten_zone_mirror.h"

#if KNIFEEDGE_BENCH_WINDOW
#include <unistd.h>

#include "child_process.h"
#include "dialogue/dialogue.h"
#include "platform/headless/headless_platform.h"
#include "platform/keys/key_script.h"
#include "scratch_folder.h"
#include "screen/palette.h"
#include "screen/screen.h"
#include "x_window.h"
#endif

namespace knifeedge::bench {
namespace {

#if KNIFEEDGE_BENCH_WINDOW

using Clock = std::chrono::steady_clock;

// The screen as it stands when the dialogue, typed `keys`, waits for the
// next one.
ExpectedFrame frame_after(const std::string& keys) {
    std::string error;
    HeadlessPlatform platform(parse_key_script(keys, "keys", error), std::nullopt);
    Screen screen(platform, platform, platform);
    try {
        run_dialogue(screen);
    } catch (const SessionEnded&) {
    }
    const Frame f = screen.frame();
    ExpectedFrame e{f.width_px, f.height_px, {}};
    for (int i = 0; i < f.width_px * f.height_px; ++i) {
        const Rgb6 c = (*f.palette)[f.attrs[i] & 15];
        e.rgb.push_back((std::uint32_t{level_to_8bit(c.r)} << 16) | (std::uint32_t{level_to_8bit(c.g)} << 8) |
                        level_to_8bit(c.b));
    }
    int most_lit = -1;
    for (int y = 0; y < e.height_px; ++y) {
        int lit = 0;
        for (int x = 0; x < e.width_px; ++x) lit += e.rgb[static_cast<std::size_t>(y) * e.width_px + x] != 0;
        if (lit > most_lit) {
            most_lit = lit;
            e.probe_row = y;
        }
    }
    return e;
}

// 1920 x 1080 like a common desktop, so the window opens at twice the
// screen's size.
const testing::XvfbServer& xvfb() {
    static const testing::XvfbServer server(1920, 1080);
    return server;
}

// Polls the window of `child` until it shows `frame`; the time from the
// exec, or nothing when the child ended or `limit` passed first.
std::optional<Clock::duration> time_until_shown(Child& child, WindowReader& reader, const ExpectedFrame& frame,
                                                Clock::duration limit) {
    while (Clock::now() - child.started_at() < limit) {
        if (reader.shows(frame)) return Clock::now() - child.started_at();
        if (child.ended()) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return std::nullopt;
}

// Processor time of a running process so far, from /proc, in seconds.
double process_cpu_s(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t end_of_name = stat.rfind(')');
    if (end_of_name == std::string::npos) return 0;
    std::istringstream fields(stat.substr(end_of_name + 2));
    std::string field;
    long utime = 0, stime = 0;
    // Fields 3..15 follow the name; utime is field 14, stime field 15.
    for (int k = 3; k <= 15 && fields >> field; ++k) {
        if (k == 14) utime = std::stol(field);
        if (k == 15) stime = std::stol(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool have_x(benchmark::State& state) {
    if (xvfb().display().empty()) {
        state.SkipWithError("not measured: no Xvfb to open the window on");
        return false;
    }
    return true;
}

void window_start_to_title(benchmark::State& state) {
    if (!have_x(state)) return;
    static const ExpectedFrame title = frame_after("");
    double slowest_ms = 0;
    for (auto _ : state) {
        WindowReader reader(xvfb().display());
        if (!reader.connected()) {
            state.SkipWithError("cannot connect to the Xvfb");
            return;
        }
        Child child({KNIFEEDGE_BINARY}, {"DISPLAY=" + xvfb().display()});
        const auto shown = time_until_shown(child, reader, title, std::chrono::seconds(10));
        child.stop();
        if (!shown) {
            state.SkipWithError("the window never showed the title text");
            return;
        }
        const double s = std::chrono::duration<double>(*shown).count();
        state.SetIterationTime(s);
        slowest_ms = std::max(slowest_ms, 1000 * s);
    }
    state.counters["slowest_ms"] = slowest_ms;
}
BENCHMARK(window_start_to_title)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void window_idle_at_menu(benchmark::State& state) {
    if (!have_x(state)) return;
    const std::string keys = "x" + ten_zone_parameter_keys("\n") + ten_zone_reading_keys("\n");
    static const ExpectedFrame menu = frame_after(keys);
    static const ScratchFolder folder;
    const std::string key_file = folder.write("to_the_menu.keys", keys);
    constexpr auto idle_time = std::chrono::seconds(10);
    for (auto _ : state) {
        WindowReader reader(xvfb().display());
        Child child({KNIFEEDGE_BINARY, "--keys", key_file, "--no-session"}, {"DISPLAY=" + xvfb().display()});
        const auto shown = time_until_shown(child, reader, menu, std::chrono::seconds(20));
        if (!shown) {
            state.SkipWithError("the window never showed the main menu");
            return;
        }
        // Let the last frame settle before the quiet time is counted.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double cpu0 = process_cpu_s(child.pid());
        const auto wall0 = Clock::now();
        std::this_thread::sleep_for(idle_time);
        const double cpu1 = process_cpu_s(child.pid());
        const double wall_s = std::chrono::duration<double>(Clock::now() - wall0).count();
        const bool still_there = !child.ended() && reader.shows(menu);
        child.stop();
        if (!still_there) {
            state.SkipWithError("the program left the main menu while it was idle");
            return;
        }
        state.SetIterationTime(wall_s);
        state.counters["cpu_percent"] = 100 * (cpu1 - cpu0) / wall_s;
        state.counters["to_menu_ms"] = 1000 * std::chrono::duration<double>(*shown).count();
    }
}
BENCHMARK(window_idle_at_menu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

#else

void window_start_to_title(benchmark::State& state) {
    for (auto _ : state) state.SkipWithError("not measured: built without the window");
}
BENCHMARK(window_start_to_title);

void window_idle_at_menu(benchmark::State& state) {
    for (auto _ : state) state.SkipWithError("not measured: built without the window");
}
BENCHMARK(window_idle_at_menu);

#endif

}  // namespace
}  // namespace knifeedge::bench
