// The fixed dialogue of a run, from the title text to menu choice 5.
#pragma once

#include "screen/screen.h"

namespace knifeedge {

// The whole program; returns when the user chooses the end.
void run_dialogue(Screen& screen);

}  // namespace knifeedge
