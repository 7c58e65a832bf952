// What the views add to each mirror's section of the report page, for the
// native program and the page alike: the pictures at the tester and under
// the stars (report_pictures), and the error that the page's surface map
// draws, the smooth surface of the latest sitting (the target conic plus
// the cubic spline through its zone heights) against the target conic at
// the best focus (best_focus_error).
#pragma once

#include "analysis/report.h"
#include "analysis/report_html.h"

namespace knifeedge {

// The map's error of the mirror's latest sitting; empty for a mirror
// without a sitting or whose data make no surface (the map then draws the
// profile's polygon).
analysis::MapError smooth_map_error(const analysis::MirrorReport& mirror);

// The pictures and the map's error together.
analysis::MirrorAdditions report_additions(const analysis::MirrorReport& mirror);

}  // namespace knifeedge
