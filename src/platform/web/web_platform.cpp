// Frames in, canvas pixels out (with the page's blinking cursor over them
// while the program reads a typed line); the page's keydown events in, key
// texts out; tone requests in, timed square waves out.  A frame reaches the
// canvas when the program waits for a key and when it starts a tone; the
// browser paints it at its next turn, which every wait and every tone after
// the first gives it.
#include "platform/web/web_platform.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/web/web_keys.h"
#include "platform/web/web_page.h"
#include "screen/palette.h"
#include "screen/screen_text.h"

namespace knifeedge {

namespace {

// How long a poll that follows an empty one lets the browser run at most;
// a key press on the page ends the wait at once.
constexpr int idle_wait_ms = 500;
constexpr double ticks_per_second = 18.2;
constexpr float max_tone_ticks = 65535;

EM_BOOL on_keydown(int, const EmscriptenKeyboardEvent* event, void* user_data) {
    const std::string key =
        web_key_text(event->key, WebModifiers{event->ctrlKey != 0, event->altKey != 0, event->metaKey != 0});
    if (key.empty()) return EM_FALSE;  // the browser's: shortcuts, modifiers
    static_cast<WebPlatform*>(user_data)->key_typed(key);
    return EM_TRUE;  // no scrolling, no focus change, no browser function key
}

}  // namespace

double tone_seconds(float duration_ticks) {
    if (!(duration_ticks > 0)) return 0;
    return static_cast<double>(std::min(duration_ticks, max_tone_ticks)) / ticks_per_second;
}

WebPlatform::WebPlatform() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE, on_keydown);
}

WebPlatform::~WebPlatform() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_FALSE, nullptr);
}

void WebPlatform::present(const Frame& frame) {
    if (frame.attrs == nullptr || frame.palette == nullptr) return;
    // While a session is replayed the program is about to draw again.
    if (!replay_keys_.empty()) return;
    presented_ = frame;
    show_cursor(line_cursor(frame), *frame.palette);
    if (shown_ && frame.generation == shown_generation_) return;
    const int width = std::clamp(frame.width_px, 0, 640);
    const int height = std::clamp(frame.height_px, 0, 480);
    std::uint8_t colours[16][4];
    for (int a = 0; a < 16; ++a) {
        const Rgb6 c = (*frame.palette)[static_cast<std::size_t>(a)];
        colours[a][0] = level_to_8bit(c.r);
        colours[a][1] = level_to_8bit(c.g);
        colours[a][2] = level_to_8bit(c.b);
        colours[a][3] = 255;
    }
    if (!palette_told_ || std::memcmp(colours, told_palette_, sizeof colours) != 0) {
        std::memcpy(told_palette_, colours, sizeof colours);
        palette_told_ = true;
        page_show_palette(&colours[0][0]);
    }
    // Each pixel one word of its four bytes, as they lie in memory.
    std::uint32_t words[16];
    std::memcpy(words, colours, sizeof words);
    // The page's night view: the same pixels through its levels of red.
    std::uint8_t night[16][4];
    const bool night_view = page_night_colours(&night[0][0]);
    std::uint32_t night_words[16];
    std::memcpy(night_words, night, sizeof night_words);
    std::uint32_t* out = rgba_.get();
    std::uint32_t* shown = night_view ? night_rgba_.get() : nullptr;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = frame.attrs + static_cast<std::ptrdiff_t>(y) * frame.width_px;
        for (int x = 0; x < width; ++x) out[x] = words[row[x] & 0x0F];
        if (shown) {
            for (int x = 0; x < width; ++x) shown[x] = night_words[row[x] & 0x0F];
            shown += width;
        }
        out += width;
    }
    const auto* own = reinterpret_cast<const std::uint8_t*>(rgba_.get());
    page_show_frame(night_view ? reinterpret_cast<const std::uint8_t*>(night_rgba_.get()) : own, own, width, height);
    shown_ = true;
    shown_generation_ = frame.generation;
}

std::string WebPlatform::poll_key() {
    if (keys_taken_ == 0) take_page_replay();
    if (!replay_keys_.empty()) {
        if (!last_poll_empty_ && !replay_keys_.front().ahead) {
            last_poll_empty_ = true;
            return {};
        }
        last_poll_empty_ = false;
        ++keys_taken_;
        ++replay_taken_;
        last_key_replayed_ = true;
        std::string key = std::move(replay_keys_.front().key);
        replay_keys_.pop_front();
        return key;
    }
    if (keys_.empty() && last_poll_empty_) {
        if (keys_taken_ != keys_taken_reported_) {
            tell_screen_text();
            page_waiting_for_key(keys_taken_);
            keys_taken_reported_ = keys_taken_;
        }
        page_sleep_until_key_ms(idle_wait_ms);
    }
    if (keys_.empty()) {
        last_poll_empty_ = true;
        return {};
    }
    last_poll_empty_ = false;
    ++keys_taken_;
    last_key_replayed_ = false;
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
}

void WebPlatform::play_tone(float freq_hz, float duration_ticks) {
    if (!replay_keys_.empty()) return;
    for (double now = page_now_ms(); now < tone_end_ms_; now = page_now_ms())
        page_sleep_ms(static_cast<int>(std::ceil(tone_end_ms_ - now)));
    const double seconds = tone_seconds(duration_ticks);
    page_start_tone(freq_hz, duration_ticks, seconds);
    tone_end_ms_ = page_now_ms() + seconds * 1000;
}

void WebPlatform::show_cursor(const std::optional<LineCursor>& cursor, const Palette& palette) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    if (!cursor) {
        page_hide_cursor();
        return;
    }
    const Rgb6 c = palette[static_cast<std::size_t>(cursor->attr & 0x0F)];
    page_show_cursor(cursor->x_px, cursor->y_px, cursor->width_px, cursor->height_px, level_to_8bit(c.r),
                     level_to_8bit(c.g), level_to_8bit(c.b), line_cursor_half_period_ms);
}

void WebPlatform::tell_screen_text() {
    if (!presented_) return;
    const Frame& f = *presented_;
    if (text_told_ && f.generation == text_generation_ && f.reading_line == text_reading_line_ &&
        f.cursor_row == text_cursor_row_ && f.cursor_col == text_cursor_col_ && (keys_taken_ == 0) == text_at_start_)
        return;
    text_at_start_ = keys_taken_ == 0;
    text_told_ = true;
    text_generation_ = f.generation;
    text_reading_line_ = f.reading_line;
    text_cursor_row_ = f.cursor_row;
    text_cursor_col_ = f.cursor_col;
    // Before the first key the page shows no prompt: the title asks for none.
    std::string lines;
    if (keys_taken_ > 0 || f.reading_line)
        for (const auto& line : screen_text(f)) lines += line + '\n';
    page_screen_text(lines, f.reading_line, f.cursor_row, f.cursor_col, keys_taken_);
}

void WebPlatform::replay(std::vector<ScriptItem> keys) {
    std::erase_if(keys, [](const ScriptItem& k) { return k.kind != ScriptItem::Kind::key || k.key.empty(); });
    replayed_ = keys;
    replay_taken_ = 0;
    replay_keys_.assign(std::make_move_iterator(keys.begin()), std::make_move_iterator(keys.end()));
}

void WebPlatform::replay_again_without_last_key() {
    std::vector<ScriptItem> again(replayed_.begin(),
                                  replayed_.begin() + static_cast<std::ptrdiff_t>(replay_taken_ > 0 ? replay_taken_ - 1 : 0));
    forget_keys_taken();
    replay(std::move(again));
}

void WebPlatform::forget_keys_taken() {
    last_poll_empty_ = false;
    keys_taken_ = 0;
    keys_taken_reported_ = -1;
    last_key_replayed_ = false;
    // The next screen is a new one.
    presented_.reset();
    text_told_ = false;
}

void WebPlatform::wait_for_start_again() {
    while (!page_take_start_again()) page_sleep_until_key_ms(idle_wait_ms);
    keys_.clear();
    forget_keys_taken();
    shown_ = false;
    // The new session is typed, not replayed: the switch names its tester.
    replayed_fixed_source_.reset();
}

void WebPlatform::take_page_replay() {
    auto replay_text = page_take_replay();
    if (!replay_text) return;
    if (replay_text->text.size() > max_key_file_bytes) {
        page_session_problem(replay_text->name + ": the session file is larger than 1 MiB");
        return;
    }
    std::string error;
    const auto items = key_file_items(replay_text->text, replay_text->name, error);
    if (!items) {
        page_session_problem(error);
        return;
    }
    replayed_fixed_source_ = items->fixed_source();
    replay(std::vector<ScriptItem>(items->begin(), items->end()));
}

void WebPlatform::key_typed(std::string key) {
    keys_.push_back(std::move(key));
    page_key_arrived();
}

}  // namespace knifeedge
