// A benchmark whose iteration is one run of a program: the wall time of each
// run as the iteration's time, and as counters the processor time per run
// and the largest resident set of any run.  With `beside_true`, every run of
// the program follows one of /bin/true, whose processor time becomes the
// counter true_cpu_ms: a ratio of the two then compares runs taken under the
// same load, moment by moment.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "child_process.h"

namespace knifeedge::bench {

inline void time_process(benchmark::State& state, const std::vector<std::string>& argv,
                         bool beside_true = false) {
    double cpu_s = 0, true_cpu_s = 0, max_resident_mb = 0;
    for (auto _ : state) {
        if (beside_true) true_cpu_s += Child({"/bin/true"}).wait().cpu_s;
        Child child(argv);
        const ChildCost cost = child.wait();
        if (cost.exit_status != 0) {
            state.SkipWithError((argv[0] + " ended with status " + std::to_string(cost.exit_status)).c_str());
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

}  // namespace knifeedge::bench
