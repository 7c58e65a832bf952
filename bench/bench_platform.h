// A platform for timing screens in-process: nothing is shown, tones are
// counted, and the keyboard hands out the queued keys as a user at the
// keyboard would: a key arrives at the poll after an empty one, that is
// only once the program waits for it.
#pragma once

#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>

#include "screen/platform.h"

namespace knifeedge::bench {

class BenchPlatform : public Display, public KeySource, public ToneSink {
public:
    void present(const Frame&) override {}
    std::string poll_key() override {
        if (!waiting_) {
            waiting_ = true;
            return {};
        }
        if (keys.empty()) throw std::logic_error("the timed screen asked for more keys than were queued");
        waiting_ = false;
        std::string key = std::move(keys.front());
        keys.pop_front();
        return key;
    }
    void play_tone(float, float) override { ++tones; }

    // Every byte of `typed` as one key; "\r" is Enter.
    void type(std::string_view typed) {
        for (char c : typed) keys.emplace_back(1, c);
    }

    std::deque<std::string> keys;
    int tones = 0;

private:
    bool waiting_ = false;
};

}  // namespace knifeedge::bench
