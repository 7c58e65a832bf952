// The browser tab as the program's display, keyboard and tone generator:
// frames go to the page's canvas, key presses on the page come back as key
// texts, tones sound through the page's audio.  The program runs on the
// page's own thread and gives the browser its turn whenever it waits.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "screen/platform.h"

namespace knifeedge {

class WebPlatform final : public Display, public KeySource, public ToneSink {
public:
    // Starts listening to the page's keys.
    WebPlatform();
    // Stops listening; keys typed afterwards are the browser's again.
    ~WebPlatform() override;
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // Converts and shows the frame when its generation has changed; shows,
    // moves or hides the page's cursor as the frame's line input says.
    void present(const Frame& frame) override;
    // A key typed on the page, or empty; a poll that follows an empty one
    // first sleeps until a key comes (or half a second has passed), so that
    // a waiting program leaves the tab idle.
    std::string poll_key() override;
    // Sleeps until the earlier tone has ended, then starts this one.
    void play_tone(float freq_hz, float duration_ticks) override;

    // A key text from the page's keyboard handler.
    void key_typed(std::string key);

private:
    void show_cursor(const std::optional<LineCursor>& cursor, const Palette& palette);

    std::deque<std::string> keys_;
    std::optional<LineCursor> cursor_;  // as the page shows it
    bool last_poll_empty_ = false;
    int keys_taken_ = 0;
    int keys_taken_reported_ = -1;
    bool shown_ = false;
    std::uint64_t shown_generation_ = 0;
    std::vector<std::uint8_t> rgba_;
    double tone_end_ms_ = 0;
};

// Seconds of a tone of `duration_ticks` clock ticks of 1/18.2 s; NaN and
// negative durations are 0, durations beyond 65535 ticks are cut.
double tone_seconds(float duration_ticks);

}  // namespace knifeedge
