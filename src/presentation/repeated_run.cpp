// Two reductions compared by their blocks of results: every input and every
// result of a run is in its block; only the test number and the time differ
// between two reductions of one test, and these are left out.
#include "presentation/repeated_run.h"

#include <utility>

#include "presentation/results_csv.h"

namespace knifeedge {

bool RepeatFilter::is_repeat(const Run& run) {
    std::string block = results_csv_block(run, 0, "");
    const bool repeat = block == last_;
    last_ = std::move(block);
    return repeat;
}

}  // namespace knifeedge
