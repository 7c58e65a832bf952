// Typed data in, every other zone-table column and the summary values out;
// the listener hears of the result; one typed-ahead key is swallowed on the
// way to the menu.
#include "dialogue/reduction_step.h"

#include "reduction/reduction.h"

namespace knifeedge {

void reduce_and_discard_key(Screen& screen, Run& run, const ReductionListener& after_reduction) {
    run_reduction(run);
    if (after_reduction) after_reduction(run);
    static_cast<void>(screen.poll_key());
}

}  // namespace knifeedge
