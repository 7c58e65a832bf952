// The fixed dialogue of a run, from the title text to menu choice 5.
#pragma once

#include <functional>

#include "reduction/run_record.h"
#include "screen/screen.h"
#include "texts/texts.h"

namespace knifeedge {

// Told of every reduction, as soon as it has filled the run record and
// before the menu comes up.  It sees the run, changes nothing in it and
// shows nothing; an empty one is not called.
using ReductionListener = std::function<void(const Run&)>;

// The tester the session's readings come from, asked each time readings
// are entered (the page learns the source of a session it replays only when
// it takes the session's first key); an empty one is a moving source.
using LightSourceOfSession = std::function<LightSource()>;

// The whole program; returns when the user chooses the end.
// `after_reduction` hears of every reduction of the session; every screen
// shows the texts of `texts`.  The readings of a fixed-source session
// (`light_source`) are converted to a moving source's as soon as they are
// typed, and its screens say so.
void run_dialogue(Screen& screen, const ReductionListener& after_reduction = {},
                  const Texts& texts = german_texts, const LightSourceOfSession& light_source = {});

}  // namespace knifeedge
