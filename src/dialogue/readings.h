// The readings entry over the mask picture and the vertical-magnification
// prompt that follows it (and follows the curve display).
#pragma once

#include "dialogue/dialogue_state.h"
#include "screen/screen.h"

namespace knifeedge {

// The knife-edge reading of zones 1..zone_count, waves_per_mm, the plain
// graphics mode with the plot's world window; then ask_magnification.  The
// texts are the state's.
void enter_readings(Screen& screen, DialogueState& state);

// The magnification prompt on the input row: a number other than 0 becomes
// vertical_magnification, 0 keeps it, and a magnification still 0 becomes 1.
// Clears the screen afterwards.
void ask_magnification(Screen& screen, Run& run, const Texts& texts = german_texts);

}  // namespace knifeedge
