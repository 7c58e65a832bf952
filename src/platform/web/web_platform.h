// The browser tab as the program's display, keyboard and tone generator:
// frames go to the page's canvas, key presses on the page come back as key
// texts, tones sound through the page's audio.  The program runs on the
// page's own thread and gives the browser its turn whenever it waits.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/keys/key_script.h"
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

    // Keys of a session to take up, before the keyboard's, delivered as a
    // run without a window delivers a key file's: each when the program
    // waits, one typed ahead at the very next poll.  Meanwhile the screen
    // is not shown and tones are silent and take no time.  The page hands
    // one over (page_take_replay) while the program has taken no key.
    void replay(std::vector<ScriptItem> keys);
    // Whether the session the page handed over is a fixed-source session's
    // (its file begins with <FixedSource>); nullopt while none was.  Known
    // from the program's first key on.
    std::optional<bool> replayed_fixed_source() const { return replayed_fixed_source_; }
    // The last key the program took came from the replay.
    bool last_key_was_replayed() const { return last_key_replayed_; }
    // The program starts again: the replayed keys it took, but the last
    // one, are replayed once more, from the start.
    void replay_again_without_last_key();

    // After the program has ended: sleeps until the page asks for a new
    // session, then takes keys from the first again, none typed meanwhile.
    void wait_for_start_again();

private:
    void show_cursor(const std::optional<LineCursor>& cursor, const Palette& palette);

    void take_page_replay();
    // Forgets the keys taken and the screen shown, as before a session's
    // first key.
    void forget_keys_taken();
    // Hands the page the text of the screen last presented, when it has
    // changed since the page last had it.
    void tell_screen_text();

    std::deque<ScriptItem> replay_keys_;
    std::vector<ScriptItem> replayed_;
    std::size_t replay_taken_ = 0;
    std::optional<bool> replayed_fixed_source_;
    bool last_key_replayed_ = false;
    std::deque<std::string> keys_;
    std::optional<LineCursor> cursor_;  // as the page shows it
    bool last_poll_empty_ = false;
    int keys_taken_ = 0;
    int keys_taken_reported_ = -1;
    bool shown_ = false;
    std::uint64_t shown_generation_ = 0;
    // The frame's pixels, red, green, blue and alpha bytes in each word;
    // and as the page's night view shows them.  Room for the largest frame,
    // taken once and never cleared (every frame writes each of its pixels):
    // a cleared megabyte costs the page's start a good part of its first
    // frame.
    static constexpr std::size_t max_pixels = 640 * 480;
    std::unique_ptr<std::uint32_t[]> rgba_{new std::uint32_t[max_pixels]};
    std::unique_ptr<std::uint32_t[]> night_rgba_{new std::uint32_t[max_pixels]};
    std::uint8_t told_palette_[16][4] = {};
    bool palette_told_ = false;
    // The frame last presented: its pointers stay valid while the screen
    // that polls for keys lives.
    std::optional<Frame> presented_;
    std::uint64_t text_generation_ = 0;
    bool text_told_ = false;
    bool text_reading_line_ = false;
    int text_cursor_row_ = 0;
    int text_cursor_col_ = 0;
    bool text_at_start_ = false;
    double tone_end_ms_ = 0;
};

// Seconds of a tone of `duration_ticks` clock ticks of 1/18.2 s; NaN and
// negative durations are 0, durations beyond 65535 ticks are cut.
double tone_seconds(float duration_ticks);

}  // namespace knifeedge
