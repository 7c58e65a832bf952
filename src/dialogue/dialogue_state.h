// Everything a run keeps from start to end: the run record that every
// dialogue and screen reads or fills, the pictures made at start-up, the
// texts its screens show and the tester its readings come from.
#pragma once

#include <functional>

#include "reduction/run_record.h"
#include "screen/pictures.h"
#include "texts/texts.h"

namespace knifeedge {

struct DialogueState {
    Run run;
    PictureStore pictures;
    const Texts* texts = &german_texts;
    std::function<LightSource()> light_source;  // empty: a moving source
};

}  // namespace knifeedge
