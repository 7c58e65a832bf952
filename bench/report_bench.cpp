// The figuring report over 10,000 tests of 100 mirrors (about 16 MB of
// CSV): each mirror a results file of ten sittings of ten sets of ten zones,
// written with the program's own CSV.  `knifeedge report` over them as one
// process, as text, as JSON and as the page, each run right after `sort`
// over the same files, the least a program that reads every byte of them
// and does something with each line costs.  Counters: both wall times, the
// report's processor time and its largest resident set.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "child_process.h"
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

// Each iteration runs `sort` over the files and then the report in one of
// its forms, so that both meet the same load: the report's wall time is the
// iteration's, and the counters hold both wall times, the report's
// processor time and its largest resident set.
void report_beside_sort(benchmark::State& state, std::vector<std::string> form) {
    const std::vector<std::string>& files = report_files();
    if (files.empty()) {
        state.SkipWithError("cannot write the results files");
        return;
    }
    std::vector<std::string> report = {KNIFEEDGE_BINARY, "report"}, sort = {"/usr/bin/sort"};
    report.insert(report.end(), form.begin(), form.end());
    report.insert(report.end(), files.begin(), files.end());
    sort.insert(sort.end(), files.begin(), files.end());
    double report_s = 0, sort_s = 0, cpu_s = 0, resident_mb = 0;
    for (auto _ : state) {
        const ChildCost floor = Child(sort).wait();
        const ChildCost cost = Child(report).wait();
        if (cost.exit_status != 0 || floor.exit_status != 0) {
            state.SkipWithError("the report or sort ended with a status other than 0");
            return;
        }
        state.SetIterationTime(cost.wall_s);
        report_s += cost.wall_s;
        sort_s += floor.wall_s;
        cpu_s += cost.cpu_s;
        resident_mb = std::max(resident_mb, cost.max_resident_mb);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["wall_ms"] = 1000 * report_s / n;
    state.counters["sort_wall_ms"] = 1000 * sort_s / n;
    state.counters["cpu_ms"] = 1000 * cpu_s / n;
    state.counters["max_rss_mb"] = resident_mb;
}

// The page goes to a file of the scratch folder, replaced at each run.
const std::string& page_path() {
    static const ScratchFolder folder;
    static const std::string path = folder.write("report.html", "");
    return path;
}

void report_text_ten_thousand_tests(benchmark::State& state) { report_beside_sort(state, {}); }
BENCHMARK(report_text_ten_thousand_tests)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void report_json_ten_thousand_tests(benchmark::State& state) { report_beside_sort(state, {"--json"}); }
BENCHMARK(report_json_ten_thousand_tests)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void report_html_ten_thousand_tests(benchmark::State& state) { report_beside_sort(state, {"-o", page_path()}); }
BENCHMARK(report_html_ten_thousand_tests)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace knifeedge::bench
