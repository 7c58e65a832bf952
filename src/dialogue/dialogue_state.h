// Everything a run keeps from start to end: the run record that every
// dialogue and screen reads or fills, and the pictures made at start-up.
#pragma once

#include "reduction/run_record.h"
#include "screen/pictures.h"

namespace knifeedge {

struct DialogueState {
    Run run;
    PictureStore pictures;
};

}  // namespace knifeedge
