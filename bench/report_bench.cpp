// The figuring report over 10,000 tests of 100 mirrors (about 16 MB of
// CSV): each mirror a results file of ten sittings of ten sets of ten zones,
// written with the program's own CSV.  `knifeedge report` over them as one
// process, beside `sort` over the same files, the least a program that reads
// every byte of them and does something with each line costs.  Counters:
// processor time and the largest resident set of the child.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "timed_child.h"
#include "presentation/results_csv.h"
#include "scratch_folder.h"
#include "ten_zone_mirror.h"

namespace knifeedge::bench {
namespace {

// The paths of the hundred files, written once.
const std::vector<std::string>& report_files() {
    static const ScratchFolder folder;
    static const std::vector<std::string> files = [] {
        std::vector<std::string> paths;
        std::mt19937 engine(5);
        std::normal_distribution<float> scatter(0, 0.02f);
        for (int mirror = 0; mirror < 100; ++mirror) {
            Run run = reduced_ten_zone_run();
            run.mirror.focal_length = 1250.0f + static_cast<float>(mirror);
            std::string text(results_csv_header());
            for (int sitting = 0; sitting < 10; ++sitting) {
                for (int set = 1; set <= 10; ++set) {
                    for (int z = 1; z <= 10; ++z) run.zones.reading[z] = ten_zone_readings[z - 1] + scatter(engine);
                    run_reduction(run);
                    const std::string time = "2026-0" + std::to_string(1 + sitting % 9) + "-1" +
                                             std::to_string(sitting / 9) + "T20:" + std::to_string(10 + set) +
                                             ":00+01:00";
                    text += results_csv_block(run, set, time);
                }
            }
            const std::string path = folder.write("mirror-" + std::to_string(mirror) + ".csv", text);
            if (path.empty()) return std::vector<std::string>{};
            paths.push_back(path);
        }
        return paths;
    }();
    return files;
}

void time_over_files(benchmark::State& state, std::vector<std::string> argv) {
    const std::vector<std::string>& files = report_files();
    if (files.empty()) {
        state.SkipWithError("cannot write the results files");
        return;
    }
    argv.insert(argv.end(), files.begin(), files.end());
    time_process(state, argv);
}

void report_ten_thousand_tests(benchmark::State& state) { time_over_files(state, {KNIFEEDGE_BINARY, "report"}); }
BENCHMARK(report_ten_thousand_tests)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void sort_ten_thousand_tests(benchmark::State& state) { time_over_files(state, {"/usr/bin/sort"}); }
BENCHMARK(sort_ten_thousand_tests)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace knifeedge::bench
