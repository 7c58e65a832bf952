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

#include "platform/keys/key_script.h"
#include "timed_child.h"
#include "scratch_folder.h"
#include "ten_zone_mirror.h"

namespace knifeedge::bench {
namespace {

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
