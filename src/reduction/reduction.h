// The Foucault reduction: from the mirror, the outer radii, the readings and
// the vertical magnification to every other column of the zone table and
// the summary values.  Shows nothing and asks nothing.
#pragma once

#include "reduction/run_record.h"

namespace knifeedge {

// One pass over all columns of zones 1..zone_count.
void run_reduction(Run& run);

}  // namespace knifeedge
