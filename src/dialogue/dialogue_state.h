// Everything a run keeps from start to end: the run record that every
// dialogue and screen reads or fills, the pictures made at start-up, and
// the texts its screens show.
#pragma once

#include "reduction/run_record.h"
#include "screen/pictures.h"
#include "texts/texts.h"

namespace knifeedge {

struct DialogueState {
    Run run;
    PictureStore pictures;
    const Texts* texts = &german_texts;
};

}  // namespace knifeedge
