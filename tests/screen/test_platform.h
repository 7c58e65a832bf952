// A deterministic platform for screen tests: keys from a list, tones kept
// in a list, nothing shown.  poll_key hands out the listed keys one by one;
// when the list is used up it returns empty once and then ends the session.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "screen/platform.h"
#include "screen/screen.h"
#include "screen/screen_text.h"

namespace knifeedge::testing {

struct Tone {
    float freq_hz;
    float duration_ticks;
    friend bool operator==(const Tone&, const Tone&) = default;
};

class TestPlatform : public Display, public KeySource, public ToneSink {
public:
    void present(const Frame&) override { ++presents; }
    std::string poll_key() override {
        if (!keys.empty()) {
            std::string k = std::move(keys.front());
            keys.pop_front();
            empty_polls = 0;
            return k;
        }
        if (++empty_polls > 1) throw SessionEnded{3};
        return {};
    }
    void play_tone(float freq_hz, float duration_ticks) override { tones.push_back({freq_hz, duration_ticks}); }

    // Queues every byte of `typed` as one key; "\r" is Enter.
    void type(std::string_view typed) {
        for (char c : typed) keys.push_back(std::string(1, c));
    }

    std::deque<std::string> keys;
    std::vector<Tone> tones;
    int presents = 0;
    int empty_polls = 0;
};

// A screen in mode 12 on a fresh test platform.
struct ScreenFixture {
    TestPlatform platform;
    Screen screen{platform, platform, platform};
};

// The whole text grid, one numbered line per row, for failure messages.
inline std::string grid_dump(const Screen& screen) {
    std::string out;
    int row = 1;
    for (const auto& line : screen_text(screen.frame())) {
        out += (row < 10 ? " " : "") + std::to_string(row) + "|" + line + "|\n";
        ++row;
    }
    return out;
}

// Row r (from 1) of the screen as a person reads it, 80 characters.
inline std::string row_text(const Screen& screen, int r) {
    return screen_text(screen.frame()).at(static_cast<size_t>(r - 1));
}

}  // namespace knifeedge::testing
