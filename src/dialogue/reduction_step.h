// The reduction as the dialogue runs it after every magnification prompt.
#pragma once

#include "dialogue/dialogue.h"
#include "reduction/run_record.h"
#include "screen/screen.h"

namespace knifeedge {

// One pass of the reduction, then one key that may be waiting is taken and
// discarded, whatever it is; a second waiting key stays for the menu.  The
// listener, if any, hears of the reduction before that key is taken.
void reduce_and_discard_key(Screen& screen, Run& run, const ReductionListener& after_reduction = {});

}  // namespace knifeedge
