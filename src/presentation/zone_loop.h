// How the result screens walk the zones: the bound is taken once, the zone
// number runs 1, 2, ... while it is not above the bound, and never past the
// last row of the zone table.
#pragma once

#include <algorithm>

#include "reduction/run_record.h"

namespace knifeedge {

// The bound of a loop over `count` zones, at most `last_row`.  A NaN count
// stays NaN, so that the loop runs no zone.
inline float zone_loop_bound(float count, float last_row = zone_rows) {
    return std::min(count, last_row);
}

}  // namespace knifeedge
