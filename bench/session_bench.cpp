// The whole headless session of the ten-zone mirror as one process (title,
// parameters, readings, table, curve, a second magnification, the end),
// beside /bin/true, the cost of starting a process that does nothing, and
// the program started only to print its --help; and a session of the
// largest key file.  Counters: processor time and the largest resident set
// of the child.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/keys/key_script.h"
#include "scratch_folder.h"
#include "ten_zone_mirror.h"

namespace knifeedge::bench {
namespace {

// With `beside_true`, every run of the program follows one of /bin/true,
// whose processor time becomes the counter true_cpu_ms: a ratio of the two
// then compares runs taken under the same load, moment by moment.
void time_process(benchmark::State& state, const std::vector<std::string>& argv, bool beside_true = false) {
    double cpu_s = 0, true_cpu_s = 0, max_resident_mb = 0;
    for (auto _ : state) {
        if (beside_true) true_cpu_s += Child({"/bin/true"}).wait().cpu_s;
        Child child(argv);
        const ChildCost cost = child.wait();
        if (cost.exit_status != 0) {
            state.SkipWithError(("the program ended with status " + std::to_string(cost.exit_status)).c_str());
            return;
        }
        state.SetIterationTime(cost.wall_s);
        cpu_s += cost.cpu_s;
        max_resident_mb = std::max(max_resident_mb, cost.max_resident_mb);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["cpu_ms"] = 1000 * cpu_s / n;
    if (beside_true) state.counters["true_cpu_ms"] = 1000 * true_cpu_s / n;
    state.counters["max_rss_mb"] = max_resident_mb;
}

void process_true(benchmark::State& state) { time_process(state, {"/bin/true"}); }
BENCHMARK(process_true)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void process_help(benchmark::State& state) { time_process(state, {KNIFEEDGE_BINARY, "--help"}, true); }
BENCHMARK(process_help)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void session_ten_zones(benchmark::State& state) {
    static const ScratchFolder folder;
    static const std::string keys = folder.write("ten_zones.keys", ten_zone_session_keys());
    if (keys.empty()) {
        state.SkipWithError("cannot write the key file");
        return;
    }
    time_process(state, {KNIFEEDGE_BINARY, "--headless", "--keys", keys}, true);
}
BENCHMARK(session_ten_zones)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The largest key file there may be: the ten-zone mirror to its main menu,
// then keys the menu does not know, one by one, to the full 1 MiB, and the
// end.
void session_largest_key_file(benchmark::State& state) {
    static const ScratchFolder folder;
    const std::string to_menu = ten_zone_menu_keys();
    static const std::string keys = folder.write(
        "largest.keys", to_menu + std::string(max_key_file_bytes - to_menu.size() - 1, '9') + "5");
    if (keys.empty()) {
        state.SkipWithError("cannot write the key file");
        return;
    }
    time_process(state, {KNIFEEDGE_BINARY, "--headless", "--keys", keys});
}
BENCHMARK(session_largest_key_file)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace knifeedge::bench
