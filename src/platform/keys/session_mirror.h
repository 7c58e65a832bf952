// The mirror of a session from its keys alone, before a reduction has told
// it: the keys replayed through the dialogue on a screen that shows and
// sounds nothing, then Enter keys, which take the remaining readings as 0
// and the magnification as 1, so that the reduction that follows tells the
// mirror's diameter and zones.  The mirror counts only when the keys had
// reached the readings (the Enters it took are no more than one a zone and
// one for the magnification) or a test had been reduced by the keys
// themselves; a session still in its mirror's data has none.  The replay
// ends without a throw wherever the keys stop: after the Enters come keys
// that lead every prompt on to a reduction and the menu to its end ("5",
// Enter, "1", "0", "0", "0", Enter, again: 1000 mm is a diameter, and a
// focal length that every diameter takes).
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/keys/script_items.h"

namespace knifeedge {

struct TypedMirror {
    float diameter_mm = 0;
    std::vector<float> zone_outer_mm;  // zone 1 first
};

struct MirrorReplay {
    std::optional<TypedMirror> mirror;
    std::size_t keys_after = 0;  // the keys the replay took after the session's own
};

MirrorReplay typed_mirror(const ScriptItems& keys);

}  // namespace knifeedge
