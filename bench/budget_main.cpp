// The benchmark program's main: runs the benchmarks with the usual console
// table, then prints one line per budget with the measured figure, its
// lower bound from the same run, their ratio and whether the budget holds.
// Exits 1 when a budget is missed or a budgeted benchmark failed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "budgets.h"

namespace knifeedge::bench {
namespace {

// Benchmarks that could not measure for want of something on this machine
// (no X server) say so with this start of their message.
constexpr std::string_view not_measured_prefix = "not measured: ";

// Stores results while the benchmarks run and judges them only afterwards, because a budget's
// lower bound may come from a benchmark that runs later than the one it bounds. ReportRuns keeps
// one run per benchmark name; print_budgets then walks the table, looks up figure and floor by
// name, and raises missed or failed, from which main takes the exit status. So print_budgets must
// come after the run and before the counts are read.
class BudgetReporter : public benchmark::ConsoleReporter {
public:
    // Colours only for a terminal, as the library's own reporter does.
    BudgetReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the median stands for the benchmark.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // The key is the bare function name, without the suffixes that options such as MinTime
            // add to the full name, so it matches the names in the budget table.
            auto& slot = runs_[run.run_name.function_name];
            // A stored median is not replaced by a single repetition, whichever arrives first;
            // without aggregates the last run reported wins.
            if (run.run_type == Run::RT_Aggregate || !slot || slot->run_type != Run::RT_Aggregate) slot = run;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // print raises both counts and nothing resets them, so a second print_budgets would count
    // every miss twice.
    int missed = 0;
    int failed = 0;

    void print_budgets() {
        std::printf("\nBudgets: each figure beside its lower bound measured in the same run\n");
        std::printf("%-30s %12s  %-28s %12s %9s  %-10s %s\n", "figure", "measured", "lower bound", "", "ratio",
                    "budget", "verdict");
        for (const Budget& b : budgets()) print(b);
        // The temporary string behind c_str() lives until printf returns, so the pointer stays
        // valid.
        std::printf("\n%s\n", missed + failed == 0 ? "All measured budgets are met."
                                                   : (std::to_string(missed) + " budget(s) missed, " +
                                                      std::to_string(failed) + " benchmark(s) failed.")
                                                         .c_str());
    }

private:
    // Times come back in milliseconds whatever unit the benchmark reports in: for microseconds the
    // multiplier is 1e6, so 2500 becomes 2500 / 1e6 * 1000 = 2.5. A counter is taken as it is, so
    // the benchmark must set it in the budget's unit.
    std::optional<double> value(const Run& run, const Budget& b) const {
        const double seconds_per_unit = 1.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        switch (b.figure) {
            case Figure::cpu_ms: return run.GetAdjustedCPUTime() * seconds_per_unit * 1000;
            case Figure::wall_ms: return run.GetAdjustedRealTime() * seconds_per_unit * 1000;
            case Figure::counter: return counter(run, b.counter);
        }
        return std::nullopt;
    }

    static std::optional<double> counter(const Run& run, std::string_view name) {
        const auto it = run.counters.find(std::string(name));
        if (it == run.counters.end()) return std::nullopt;
        return it->second.value;
    }

    const Run* find(std::string_view name) const {
        const auto it = runs_.find(std::string(name));
        // ReportRuns fills each entry as it creates it, so the optional holds a run here.
        return it == runs_.end() ? nullptr : &*it->second;
    }

    void print(const Budget& b) {
        char limit[32];
        std::snprintf(limit, sizeof limit, "%g", b.limit);
        // Gives "< 5 ms" for a limit on the figure and "< 2.5 x" for one on the ratio.
        const std::string budget = b.for_comparison ? "-"
                                   : "< " + std::string(limit) + (b.limit_on_ratio ? " x" : " " + std::string(b.unit));
        const Run* run = find(b.benchmark);
        auto line = [&](const std::string& measured, const std::string& floor_name, const std::string& floor,
                        const std::string& ratio, const std::string& verdict) {
            std::printf("%-30s %12s  %-28s %12s %9s  %-10s %s\n", std::string(b.what).c_str(), measured.c_str(),
                        floor_name.c_str(), floor.c_str(), ratio.c_str(), budget.c_str(), verdict.c_str());
        };
        // A benchmark left out, by a filter for instance, counts neither as missed nor as failed,
        // so a partial run can still exit 0.
        if (!run) {
            line("-", "", "", "", "not run");
            return;
        }
        if (run->error_occurred) {
            // rfind at position 0 tests only the start of the message. What this machine cannot
            // measure is shown with its reason but does not fail the program.
            const bool absent = run->error_message.rfind(not_measured_prefix, 0) == 0;
            if (!absent) ++failed;
            line("-", "", "", "", absent ? run->error_message : "FAILED: " + run->error_message);
            return;
        }
        const std::optional<double> v = value(*run, b);
        if (!v) {
            ++failed;
            line("-", "", "", "", "FAILED: no figure " + std::string(b.counter));
            return;
        }
        std::string floor_name, floor_text, ratio_text;
        std::optional<double> ratio;
        if (!b.floor.empty()) {
            floor_name = std::string(b.floor);
            // With a floor_counter the bound lies in the same run as the figure; otherwise it is
            // the same figure, or the counter of the same name, of the benchmark that b.floor
            // names.
            const Run* floor = b.floor_counter.empty() ? find(b.floor) : run;
            std::optional<double> f;
            if (floor && !floor->error_occurred) f = b.floor_counter.empty() ? value(*floor, b) : counter(*floor, b.floor_counter);
            if (f) {
                floor_text = with_unit(*f, b.unit);
                // A floor of zero leaves the ratio empty instead of dividing by it; a budget on
                // the ratio then fails below, while one on the figure is still judged.
                if (*f > 0) {
                    ratio = *v / *f;
                    ratio_text = format(*ratio);
                }
            } else {
                floor_text = "not run";
            }
        }
        if (b.limit_on_ratio && !ratio) {
            ++failed;
            line(with_unit(*v, b.unit), floor_name, floor_text, "", "FAILED: no lower bound for the ratio");
            return;
        }
        if (b.for_comparison) {
            line(with_unit(*v, b.unit), floor_name, floor_text, ratio_text, "(for comparison)");
            return;
        }
        // The ratio is present whenever it is the one limited, thanks to the return above. The
        // limit itself is already a miss: 5 ms against 5 ms is not met.
        const bool met = (b.limit_on_ratio ? *ratio : *v) < b.limit;
        if (!met) ++missed;
        line(with_unit(*v, b.unit), floor_name, floor_text, ratio_text, met ? "met" : "MISSED");
    }

    // About four significant digits, without an exponent.
    static std::string format(double v) {
        char text[32];
        const double a = std::fabs(v);
        // Fewer decimals as the value grows: 1234.6 prints as 1235, 4.8214 as 4.821, 0.25 as
        // 0.2500.
        const int decimals = a >= 1000 ? 0 : a >= 100 ? 1 : a >= 10 ? 2 : a >= 1 ? 3 : 4;
        std::snprintf(text, sizeof text, "%.*f", decimals, v);
        return text;
    }

    // Times below a millisecond read better in microseconds.
    static std::string with_unit(double v, std::string_view unit) {
        // Only the text changes unit, 0.25 ms becoming "250.0 us"; the ratio and the verdict use
        // the unconverted values.
        if (unit == "ms" && std::fabs(v) < 1) return format(v * 1000) + " us";
        return format(v) + " " + std::string(unit);
    }

    std::map<std::string, std::optional<Run>> runs_;
};

}  // namespace
}  // namespace knifeedge::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has taken the library's own flags out of argv, so whatever is left is unknown;
    // status 2 keeps that apart from a missed budget's 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    knifeedge::bench::BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_budgets();
    benchmark::Shutdown();
    return reporter.missed + reporter.failed == 0 ? 0 : 1;
}
