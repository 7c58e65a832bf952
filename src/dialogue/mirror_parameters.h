// The parameter entry: diameter, focal length, zone count, conic constant
// and the outer radius of every zone, typed over the mirror-blank backdrop.
#pragma once

#include "dialogue/dialogue_state.h"
#include "screen/screen.h"

namespace knifeedge {

// Fills the mirror setup and the outer radii of zones 1..zone_count, sets
// curve_was_shown to 0; returns after the last radius.
void enter_mirror_parameters(Screen& screen, DialogueState& state);

// The green frame around the recommendation and conic screens.
void draw_entry_frame(Screen& screen);

}  // namespace knifeedge
