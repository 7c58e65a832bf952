// How far a kept session got, found by replaying its keys without a window
// (a few milliseconds): the tests it reduced, where it waited when its
// keys ended or whether it ended with menu choice 5, and its mirror.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/keys/key_script.h"
#include "reduction/run_record.h"

namespace knifeedge {

struct SessionProgress {
    int tests = 0;               // reductions that made a block of results
    bool ended = false;          // by menu choice 5
    std::size_t keys_taken = 0;  // the keys the dialogue took, up to the end
    std::optional<MirrorSetup> mirror;  // once its data were all entered
    std::string where;           // "readings 3 of 5", "4 tests, at the menu", ...
};

// Replays `keys` (shots are passed over) and says how far they got.
SessionProgress session_progress(const ScriptItems& keys);

// "200 mm, f 1200 mm, 5 zones", or "mirror not entered yet".
std::string mirror_text(const std::optional<MirrorSetup>& mirror);

}  // namespace knifeedge
