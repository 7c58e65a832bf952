// The pieces of the curve screen, in the order show_curve draws them: the
// header, the grid with the zone lines and labels, the profile polygon, the
// hatching under it.  All draw in the world window of the plot (x 0 to 255,
// y -24 to 175, y up) that the readings entry leaves in force.
#pragma once

#include "reduction/run_record.h"
#include "screen/screen.h"
#include "texts/texts.h"

namespace knifeedge {

// Grid, baseline, axis, the line at every zone's outer edge, the radius
// labels on row 2 (the centre's from `texts`), the polygon through the
// zone-edge heights.
void draw_curve_graph(Screen& screen, const Run& run, const Texts& texts);

// Vertical lines under the profile, 1.998 world units apart, rising
// linearly across each zone; rewrites plot_height with the last top of each
// zone.  Ends for every input, however far the zones reach off the screen.
void hatch_profile(Screen& screen, Run& run);

}  // namespace knifeedge
