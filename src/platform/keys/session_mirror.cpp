// The session's keys as the headless platform gives them (a key not typed
// ahead only once the program has polled in vain), then the Enters, then
// the cycle that ends the dialogue; the last reduction that the rule of
// session_mirror.h lets count.
#include "platform/keys/session_mirror.h"

#include <cmath>
#include <memory>
#include <string>

#include "dialogue/dialogue.h"
#include "screen/screen.h"

namespace knifeedge {

namespace {

constexpr std::size_t enter_keys = zone_rows + 2;

struct Silent final : Display, ToneSink {
    void present(const Frame&) override {}
    void play_tone(float, float) override {}
};

class ReplayKeys final : public KeySource {
public:
    explicit ReplayKeys(const ScriptItems& items) : items_(items) {
        while (next_ < items_.size() && items_.is_shot(next_)) ++next_;
    }

    std::string poll_key() override {
        const bool ahead = next_ < items_.size() && items_.is_ahead(next_);
        if (!ahead && !last_poll_empty_) {
            last_poll_empty_ = true;
            return {};
        }
        last_poll_empty_ = false;
        if (next_ < items_.size()) {
            std::string key = items_[next_++].key;
            while (next_ < items_.size() && items_.is_shot(next_)) ++next_;
            return key;
        }
        ++extra_;
        if (extra_ <= enter_keys) return "\r";
        static const char* const cycle[] = {"5", "\r", "1", "0", "0", "0", "\r"};
        return cycle[(extra_ - enter_keys - 1) % 7];
    }

    std::size_t extra_taken() const { return extra_; }

private:
    const ScriptItems& items_;
    std::size_t next_ = 0;
    std::size_t extra_ = 0;
    bool last_poll_empty_ = false;
};

}  // namespace

MirrorReplay typed_mirror(const ScriptItems& keys) {
    ReplayKeys replay(keys);
    Silent silent;
    std::optional<Run> found;
    bool stale = false;
    {
        // The framebuffer is large; it lives on the heap.
        auto screen = std::make_unique<Screen>(silent, replay, silent);
        run_dialogue(*screen, [&](const Run& run) {
            const std::size_t extra = replay.extra_taken();
            if (extra == 0 || extra <= static_cast<std::size_t>(run.mirror.zone_count) + 1) {
                found = run;
                stale = false;
            } else {
                stale = true;  // the Enters or the cycle went through the mirror's data
            }
        });
    }
    MirrorReplay result;
    result.keys_after = replay.extra_taken();
    if (!found || stale) return result;
    TypedMirror& mirror = result.mirror.emplace();
    mirror.diameter_mm = found->mirror.diameter;
    const long zones = std::lround(found->mirror.zone_count);
    for (long zone = 1; zone <= zones && zone <= zone_rows; ++zone)
        mirror.zone_outer_mm.push_back(found->zones.outer_radius[static_cast<std::size_t>(zone)]);
    return result;
}

}  // namespace knifeedge
