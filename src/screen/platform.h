// What the screen asks of a platform: somewhere to show the framebuffer,
// a keyboard to poll, a tone generator.  The headless platform and the
// window implement these; nothing in this folder knows which one runs.
#pragma once

#include <cstdint>
#include <string>

#include "screen/palette.h"

namespace knifeedge {

// A view of the screen as it stands.  The pointers stay valid as long as the
// Screen that made the view lives; `generation` grows with every change of a
// pixel, the palette or the mode, so a display can skip unchanged frames.
struct Frame {
    int width_px = 640;
    int height_px = 480;             // 480 in mode 12, 400 in mode 0
    int mode = 0;                    // 0 or 12
    const std::uint8_t* attrs = nullptr;  // width_px * height_px attributes, row by row
    const Palette* palette = nullptr;
    std::uint64_t generation = 0;
};

class Display {
public:
    virtual ~Display() = default;
    // Called by the screen before every poll of the keyboard, so that what has
    // been drawn is shown before the program waits.  Must return quickly when
    // the generation has not changed.
    virtual void present(const Frame& frame) = 0;
};

class KeySource {
public:
    virtual ~KeySource() = default;
    // Returns at once: an empty text when no key is waiting, else one key as a
    // one-byte code page 437 text, or two bytes (a zero byte and a second one)
    // for a key without a character.  A platform may block briefly when it is
    // called again right after it returned empty (the program is then waiting
    // for a key), so that poll loops do not spin.  It may throw SessionEnded.
    virtual std::string poll_key() = 0;
};

class ToneSink {
public:
    virtual ~ToneSink() = default;
    // Plays freq_hz for duration_ticks clock ticks of 1/18.2 s.  If an earlier
    // tone is still sounding, first waits for it to end; then starts the tone
    // and returns.
    virtual void play_tone(float freq_hz, float duration_ticks) = 0;
};

// Thrown by a platform to end the program: the window was closed (status 0),
// a key script ran out while the program waited for a key (status 3).
struct SessionEnded {
    int exit_status = 0;
};

}  // namespace knifeedge
