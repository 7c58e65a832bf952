// The zones that stand highest and lowest on the glass against the target
// conic at the best focus, from the reduction's heights at the zones' outer
// edges: the words a mirror maker reads before the map ("zone 2 stands 21 nm
// above the best-fitting paraboloid; zone 4 is 14 nm below it").
#pragma once

#include <optional>

#include "analysis/profile_figures.h"

namespace knifeedge::analysis {

struct ZoneExtremes {
    int highest_zone = 0, lowest_zone = 0;  // from 1
    double highest_nm = 0, lowest_nm = 0;   // on the glass, against the reference
};

// nullopt for a profile without a zone.  Heights in waves of 5600 Å.
std::optional<ZoneExtremes> zone_extremes(const Profile& profile);

}  // namespace knifeedge::analysis
