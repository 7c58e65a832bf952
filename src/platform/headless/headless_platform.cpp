// Delivers the scripted keys at the moments a person would type them and
// writes the dumps the script asks for.
#include "platform/headless/headless_platform.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "screen/palette.h"
#include "screen/screen_text.h"

namespace knifeedge {

HeadlessPlatform::HeadlessPlatform(ScriptItems script, std::optional<DumpFolder> dumps)
    : script_(std::move(script)), dumps_(std::move(dumps)) {}

bool HeadlessPlatform::shots_before_next_key() {
    while (next_ < script_.size() && script_.is_shot(next_)) {
        dump();
        ++next_;
    }
    return next_ < script_.size();
}

std::string HeadlessPlatform::poll_key() {
    // The next key, if any, without passing the shots before it.
    std::size_t k = next_;
    while (k < script_.size() && script_.is_shot(k)) ++k;
    const bool typed_ahead = k < script_.size() && script_.is_ahead(k);

    if (!typed_ahead && !last_poll_empty_) {
        last_poll_empty_ = true;
        return {};
    }
    // The program waits (or the key is already waiting).
    if (!shots_before_next_key()) {
        waited_at_ = frame_;  // the frame of the wait, with its cursor and line state
        throw SessionEnded{3};
    }
    last_poll_empty_ = false;
    return script_[next_++].key;
}

void HeadlessPlatform::finish(const Frame& final_frame) {
    frame_ = final_frame;
    dump();
    if (dumps_) {
        std::string error;
        if (!dumps_->write_tones(tones_, error)) std::fprintf(stderr, "knifeedge: %s\n", error.c_str());
    }
}

namespace {

// A screen row without the blanks, box lines and shades at either end.
std::string trimmed_row(const std::string& utf8) {
    auto frame_char = [](std::string_view ch) {
        // U+2500..U+259F (box drawing, blocks, shades) are E2 94..96 xx.
        return ch == " " || (ch.size() == 3 && ch[0] == '\xE2' && ch[1] >= '\x94' && ch[1] <= '\x96');
    };
    std::vector<std::string_view> chars;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
        chars.push_back(std::string_view(utf8).substr(i, n));
        i += n;
    }
    std::size_t first = 0, last = chars.size();
    while (first < last && frame_char(chars[first])) ++first;
    while (last > first && frame_char(chars[last - 1])) --last;
    std::string out;
    for (std::size_t k = first; k < last; ++k) out += chars[k];
    return out;
}

}  // namespace

std::string HeadlessPlatform::out_of_keys_message() const {
    if (!waited_at_) return "the keys ran out before the program showed anything";
    const std::vector<std::string> rows = screen_text(*waited_at_);
    const int row = waited_at_->cursor_row;
    if (waited_at_->reading_line && row >= 1 && row <= static_cast<int>(rows.size()))
        return "the keys ran out at row " + std::to_string(row) + ", where the program waited for a typed line: \"" +
               trimmed_row(rows[static_cast<std::size_t>(row - 1)]) + "\"";
    // A single key: the screen is named by its first row of text.
    for (const std::string& text : rows) {
        const std::string shown = trimmed_row(text);
        if (!shown.empty())
            return "the keys ran out while the program waited for a single key at the screen \"" + shown + "\"";
    }
    return "the keys ran out while the program waited for a single key at an empty screen";
}

void HeadlessPlatform::dump() {
    if (!dumps_) return;
    Frame frame;
    if (frame_) {
        frame = *frame_;
    } else {
        // Nothing shown yet: an empty text screen.
        static const std::vector<std::uint8_t> empty(640 * 400, 0);
        frame.width_px = 640;
        frame.height_px = 400;
        frame.mode = 0;
        frame.attrs = empty.data();
        frame.palette = &default_palette;
    }
    std::string error;
    if (!dumps_->write_dump(frame, error) && !dump_error_reported_) {
        std::fprintf(stderr, "knifeedge: %s\n", error.c_str());
        dump_error_reported_ = true;
    }
}

}  // namespace knifeedge
