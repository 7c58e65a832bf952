// What the screen asks of a platform: somewhere to show the framebuffer,
// a keyboard to poll, a tone generator.  The headless platform and the
// window implement these; nothing in this folder knows which one runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "screen/palette.h"

namespace knifeedge {

// A view of the screen as it stands.  The pointers stay valid as long as the
// Screen that made the view lives; `generation` grows with every change of a
// pixel, the palette or the mode, so a display can skip unchanged frames.
// The text cursor is no part of the pixels: a display that shows a cursor
// while the program reads a typed line draws it over the frame itself.
struct Frame {
    int width_px = 640;
    int height_px = 480;             // 480 in mode 12, 400 in mode 0
    int mode = 0;                    // 0 or 12
    const std::uint8_t* attrs = nullptr;  // width_px * height_px attributes, row by row
    const Palette* palette = nullptr;
    std::uint64_t generation = 0;
    // The text cursor, row and column from 1; column 81 means the row is
    // full and the next character starts a new line.
    int cursor_row = 1;
    int cursor_col = 1;
    // True while input_number waits for the keys of a typed line;
    // cursor_attr is the attribute its characters are echoed in.
    bool reading_line = false;
    int cursor_attr = 7;
};

// The cursor a display draws over the frame while the program reads a typed
// line: an underline on pixel rows 13 and 14 of the cell where the next
// character goes (the first cell of the next row when the row is full), in
// the colour of the echo.  It blinks about twice a second: lit for the first
// half period after it moved, then dark, and so on.
struct LineCursor {
    int x_px = 0;
    int y_px = 0;
    int width_px = 8;
    int height_px = 2;
    int attr = 7;
    friend bool operator==(const LineCursor&, const LineCursor&) = default;
};
inline constexpr int line_cursor_half_period_ms = 250;

// The cursor of a frame, or none when the program reads no line.
inline std::optional<LineCursor> line_cursor(const Frame& frame) {
    if (!frame.reading_line) return std::nullopt;
    const int rows = frame.height_px / 16;
    int row = frame.cursor_row;
    int col = frame.cursor_col;
    if (col > 80) {  // the next character first starts a new line
        row = row < rows - 1 ? row + 1 : rows - 1;
        col = 1;
    }
    if (row < 1 || row > rows || col < 1) return std::nullopt;
    return LineCursor{8 * (col - 1), 16 * (row - 1) + 13, 8, 2, frame.cursor_attr & 0x0F};
}

class Display {
public:
    virtual ~Display() = default;
    // Called by the screen before every poll of the keyboard and before every
    // tone, so that what has been drawn is shown before the program waits or
    // sounds.  Must return quickly when the generation has not changed.
    virtual void present(const Frame& frame) = 0;
    // Called by the screen every few dozen changes while it draws, so that a
    // long drawing can be shown as it grows.  Must be cheap; a display may
    // look at its own clock and show the frame now and then, or ignore it.
    virtual void still_drawing(const Frame& frame) { static_cast<void>(frame); }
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
