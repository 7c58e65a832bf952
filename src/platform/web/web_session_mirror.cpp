// The mirror of the running session, for the Camera panel, before any
// reduction has told it: the session's keys (key-file text in
// Module.knifeedge.cameraSession) replayed through the dialogue on a
// screen that shows nothing and sounds nothing, then Enter keys, which
// take the remaining readings as 0 and the magnification as 1; the
// reduction that follows tells the mirror's diameter and zones.  The
// mirror counts only when the keys had reached the readings (the Enters
// needed are no more than one a zone and one for the magnification) or a
// test already reduced; a session still in the mirror's data has none yet.
// The replay must end without a throw (a throw would stop the page's
// program): after the Enters come keys that lead every prompt on to a
// reduction and the menu to its end ("5", Enter, "1000", Enter, again:
// 1000 mm is a diameter and a focal length every diameter takes).
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "platform/keys/key_script.h"
#include "screen/screen.h"

namespace knifeedge {
namespace {

EM_JS(int, js_session_mirror_size, (), { return lengthBytesUTF8(Module.knifeedge.cameraSession || ""); });

EM_JS(void, js_session_mirror_text, (char* text, int size), {
    stringToUTF8(Module.knifeedge.cameraSession || "", text, size);
});

EM_JS(void, js_session_mirror_found, (const char* json), {
    Module.knifeedge.cameraMirror = JSON.parse(UTF8ToString(json));
});

constexpr std::size_t enter_keys = zone_rows + 2;

struct Silent final : Display, ToneSink {
    void present(const Frame&) override {}
    void play_tone(float, float) override {}
};

// The session's keys as the headless platform gives them (a key not typed
// ahead only when the program has polled once in vain), then the Enters,
// then the cycle that ends the dialogue.
class ReplayKeys final : public KeySource {
public:
    explicit ReplayKeys(const ScriptItems& items) {
        for (std::size_t i = 0; i < items.size(); ++i)
            if (!items.is_shot(i)) keys_.push_back({items[i].key, items.is_ahead(i)});
    }

    std::string poll_key() override {
        const bool ahead = next_ < keys_.size() && keys_[next_].ahead;
        if (!ahead && !last_poll_empty_) {
            last_poll_empty_ = true;
            return {};
        }
        last_poll_empty_ = false;
        if (next_ < keys_.size()) return keys_[next_++].key;
        ++extra_;
        if (extra_ <= enter_keys) return "\r";
        static const char* const cycle[] = {"5", "\r", "1", "0", "0", "0", "\r"};
        return cycle[(extra_ - enter_keys - 1) % 7];
    }

    // 0 while the session's own keys last, else the keys taken after them.
    std::size_t extra_taken() const { return extra_; }

private:
    struct Key {
        std::string key;
        bool ahead;
    };
    std::vector<Key> keys_;
    std::size_t next_ = 0;
    std::size_t extra_ = 0;
    bool last_poll_empty_ = false;
};

std::string number(double v) {
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

}  // namespace
}  // namespace knifeedge

// Module.knifeedge.cameraMirror becomes { diameter, zones: [outer radius,
// ...] } of the running session, or null; 1 or 0.
extern "C" EMSCRIPTEN_KEEPALIVE int knifeedge_camera_session_mirror() {
    using namespace knifeedge;
    std::string text(static_cast<std::size_t>(js_session_mirror_size()), '\0');
    js_session_mirror_text(text.data(), static_cast<int>(text.size()) + 1);
    std::string error;
    const auto items = key_file_items(text, "session", error);
    if (!items || items->empty()) {
        js_session_mirror_found("null");
        return 0;
    }
    ReplayKeys keys(*items);
    Silent silent;
    std::optional<Run> found;
    bool stale = false;
    {
        auto screen = std::make_unique<Screen>(silent, keys, silent);
        run_dialogue(*screen, [&](const Run& run) {
            const std::size_t extra = keys.extra_taken();
            if (extra == 0 || extra <= static_cast<std::size_t>(run.mirror.zone_count) + 1) {
                found = run;
                stale = false;
            } else {
                stale = true;  // the Enters or the cycle went through the mirror's data
            }
        });
    }
    if (!found || stale || !(found->mirror.diameter > 0)) {
        js_session_mirror_found("null");
        return 0;
    }
    std::string json = "{\"diameter\":" + number(found->mirror.diameter) + ",\"zones\":[";
    const int zones = static_cast<int>(std::lround(found->mirror.zone_count));
    for (int zone = 1; zone <= zones && zone <= zone_rows; ++zone)
        json += (zone > 1 ? "," : "") + number(found->zones.outer_radius[static_cast<std::size_t>(zone)]);
    json += "]}";
    js_session_mirror_found(json.c_str());
    return 1;
}
