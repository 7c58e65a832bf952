// Delivers the scripted keys at the moments a person would type them and
// writes the dumps the script asks for.
#include "platform/headless/headless_platform.h"

#include <cstdint>
#include <iostream>
#include <vector>

#include "screen/palette.h"

namespace knifeedge {

HeadlessPlatform::HeadlessPlatform(std::vector<ScriptItem> script, std::optional<DumpFolder> dumps)
    : script_(std::move(script)), dumps_(std::move(dumps)) {}

bool HeadlessPlatform::shots_before_next_key() {
    while (next_ < script_.size() && script_[next_].kind == ScriptItem::Kind::shot) {
        dump();
        ++next_;
    }
    return next_ < script_.size();
}

std::string HeadlessPlatform::poll_key() {
    // The next key, if any, without passing the shots before it.
    std::size_t k = next_;
    while (k < script_.size() && script_[k].kind == ScriptItem::Kind::shot) ++k;
    const bool typed_ahead = k < script_.size() && script_[k].ahead;

    if (!typed_ahead && !last_poll_empty_) {
        last_poll_empty_ = true;
        return {};
    }
    // The program waits (or the key is already waiting).
    if (!shots_before_next_key()) throw SessionEnded{3};
    last_poll_empty_ = false;
    return script_[next_++].key;
}

void HeadlessPlatform::finish(const Frame& final_frame) {
    frame_ = final_frame;
    dump();
    if (dumps_) {
        std::string error;
        if (!dumps_->write_tones(tones_, error)) std::cerr << "knifeedge: " << error << '\n';
    }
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
        std::cerr << "knifeedge: " << error << '\n';
        dump_error_reported_ = true;
    }
}

}  // namespace knifeedge
