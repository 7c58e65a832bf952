// The budgets a user of an interactive program expects, each tied to the
// benchmark that measures it and to the lower bound measured beside it in
// the same run, so that the ratio of the two stays meaningful on a busy
// machine where the absolute figure wanders.
#pragma once

#include <span>
#include <string_view>

namespace knifeedge::bench {

enum class Figure {
    cpu_ms,   // processor time per iteration of the benchmark itself
    wall_ms,  // real (or manual) time per iteration
    counter,  // a counter the benchmark sets
};

struct Budget {
    std::string_view what;       // as the report names it
    std::string_view benchmark;  // the benchmark that measures it
    std::string_view floor;      // its lower bound, or empty
    Figure figure;
    std::string_view counter;    // for Figure::counter, in both benchmarks
    double limit;                // the figure (or the ratio) must stay below it
    std::string_view unit;       // "ms", "MB", "%"
    bool limit_on_ratio = false; // the limit bounds figure / lower bound
    bool for_comparison = false; // no budget: a figure shown beside the others
    // When set, the lower bound is this counter of the benchmark itself
    // (measured beside the figure, run by run), and `floor` only names it.
    std::string_view floor_counter = {};
};

std::span<const Budget> budgets();

}  // namespace knifeedge::bench
