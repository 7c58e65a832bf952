// A session's keys through the dialogue on the headless platform.  Where a
// session stopped is read off the screen it stopped at, as the headless run
// reports it: the prompt of the input row, or the first text of a screen
// that waited for a single key.  A session that stopped before its first
// reduction is replayed once more with Enter keys after its own, which take
// the remaining readings as 0 and the magnification as 1: the reduction
// that follows tells its mirror.
#include "app/session_progress.h"

#include <cstdio>
#include <memory>
#include <sstream>

#include "app/results_files.h"
#include "dialogue/dialogue.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_run_status.h"
#include "platform/keys/session_recorder.h"
#include "screen/screen.h"

namespace knifeedge {

namespace {

struct Replay {
    int tests = 0;
    int status = 0;
    std::size_t keys_taken = 0;
    std::optional<MirrorSetup> mirror;
    std::string out_of_keys;
};

Replay replay(const ScriptItems& keys) {
    HeadlessPlatform platform(keys, std::nullopt);
    RecordingKeySource counted(platform, {});
    auto screen = std::make_unique<Screen>(platform, counted, platform);
    Replay r;
    RepeatFilter repeats;
    std::ostringstream ignored;
    r.status = run_to_exit_status(
        [&] {
            run_dialogue(
                *screen,
                [&](const Run& run) {
                    if (repeats.is_repeat(run)) return;
                    ++r.tests;
                    r.mirror = run.mirror;
                },
                german_texts, [fixed = keys.fixed_source()] { return fixed ? LightSource::fixed : LightSource::moving; });
        },
        ignored);
    r.keys_taken = counted.keys_taken();
    if (r.status == 3) r.out_of_keys = platform.out_of_keys_message();
    return r;
}

// The quoted screen text of an out-of-keys message.
std::string quoted(const std::string& message) {
    const auto first = message.find('"');
    const auto last = message.rfind('"');
    return first == std::string::npos || last <= first ? std::string() : message.substr(first + 1, last - first - 1);
}

std::string tests_text(int tests) { return std::to_string(tests) + (tests == 1 ? " test" : " tests"); }

std::string where_it_waited(const Replay& r, const std::optional<MirrorSetup>& mirror) {
    const std::string shown = quoted(r.out_of_keys);
    const bool typed_line = r.out_of_keys.find("typed line") != std::string::npos;
    if (typed_line && shown.find("Zone") != std::string::npos && shown.find("DRO1") != std::string::npos) {
        int zone = 0;
        std::sscanf(shown.c_str() + shown.find("Zone") + 4, "%d", &zone);
        std::string text = "readings " + std::to_string(zone > 0 ? zone - 1 : 0);
        if (mirror) text += " of " + std::to_string(static_cast<int>(mirror->zone_count));
        return r.tests > 0 ? tests_text(r.tests) + ", " + text : text;
    }
    if (typed_line && shown.find("Vergr") != std::string::npos)
        return r.tests > 0 ? tests_text(r.tests) + ", at the magnification" : "readings done, at the magnification";
    if (typed_line) return r.tests > 0 ? tests_text(r.tests) + ", at the mirror's data" : "at the mirror's data";
    if (r.tests == 0) return "at the title";
    if (shown.find("Hauptmenu") != std::string::npos) return tests_text(r.tests) + ", at the menu";
    if (shown.find("AUS.RAD.") != std::string::npos) return tests_text(r.tests) + ", at the table";
    return tests_text(r.tests) + ", at the curve";
}

}  // namespace

SessionProgress session_progress(const ScriptItems& items) {
    ScriptItems keys = items;
    keys.remove_shots();
    const Replay r = replay(keys);
    SessionProgress p;
    p.tests = r.tests;
    p.ended = r.status == 0;
    p.keys_taken = r.keys_taken;
    p.mirror = r.mirror;
    if (!p.mirror && r.status == 3) {
        ScriptItems completed = keys;
        for (int i = 0; i < zone_rows + 2; ++i) completed.push_back({ScriptItem::Kind::key, "\r", false});
        p.mirror = replay(completed).mirror;
    }
    if (p.ended)
        p.where = tests_text(p.tests) + ", ended with choice 5";
    else if (r.status == 3)
        p.where = where_it_waited(r, p.mirror);
    else
        p.where = "stopped by an error of the program";
    return p;
}

std::string mirror_text(const std::optional<MirrorSetup>& mirror) {
    if (!mirror) return "mirror not entered yet";
    std::ostringstream text;
    text << mirror->diameter << " mm, f " << mirror->focal_length << " mm, "
         << static_cast<int>(mirror->zone_count) << " zones";
    return text.str();
}

}  // namespace knifeedge
