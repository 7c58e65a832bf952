// The reduction as the dialogue runs it after every magnification prompt.
#pragma once

#include "reduction/run_record.h"
#include "screen/screen.h"

namespace knifeedge {

// One pass of the reduction, then one key that may be waiting is taken and
// discarded, whatever it is; a second waiting key stays for the menu.
void reduce_and_discard_key(Screen& screen, Run& run);

}  // namespace knifeedge
