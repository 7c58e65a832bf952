// Keys into input_number over a Screen: the first bytes choose the mode, the
// prompt, the question mark and where the cursor starts; every further byte
// is a key.  input_number is called again and again until the keys run out.
//
// Checked against a model of the line editor (characters 0x20..0xFE kept up
// to 255, Backspace drops the last, Escape drops all, Enter ends, every
// other key ignored): each returned value is the reading of the line the
// model holds at its Enter; while a line is typed, its last character is
// echoed just before the cursor; the cursor never leaves the grid.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_keys.h"
#include "screen/font.h"
#include "screen/number_text.h"
#include "screen/screen.h"

namespace {

using namespace knifeedge;

struct Silent : Display, ToneSink {
    void present(const Frame&) override {}
    void play_tone(float, float) override {}
};

// The keys of one input, handed out one per poll; `before_key` sees each
// one (and the end) before the screen gets it.
class ByteKeys : public KeySource {
public:
    void start(fuzz::KeysOfBytes keys, std::function<void(const std::string*)> before_key) {
        keys_ = keys;
        have_key_ = keys_.next(key_);
        before_key_ = std::move(before_key);
    }
    std::string poll_key() override {
        before_key_(have_key_ ? &key_ : nullptr);
        if (!have_key_) throw SessionEnded{3};
        std::string key = key_;
        have_key_ = keys_.next(key_);
        return key;
    }

private:
    fuzz::KeysOfBytes keys_;
    std::string key_;
    bool have_key_ = false;
    std::function<void(const std::string*)> before_key_;
};

std::uint32_t bits_of(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The cell (row, col) shows character `code` in attribute `fg`.
FUZZ_NO_COVERAGE bool cell_shows(const Screen& screen, Cell cell, std::uint8_t code, int fg) {
    const Glyph& glyph = cp437_font[code];
    const Frame frame = screen.frame();
    FUZZ_CHECK(cell.row >= 1 && cell.row * 16 <= frame.height_px && cell.col >= 1 && cell.col <= Screen::columns);
    for (int dy = 0; dy < 16; ++dy) {
        // The cell's row of 8 pixels against the glyph's row of 8 bits, as
        // one word each.
        std::uint8_t expected_px[8];
        for (int dx = 0; dx < 8; ++dx)
            expected_px[dx] = (glyph[static_cast<std::size_t>(dy)] & (0x80 >> dx)) != 0 ? static_cast<std::uint8_t>(fg) : 0;
        const std::size_t y = static_cast<std::size_t>((cell.row - 1) * 16 + dy);
        std::uint64_t shown, expected;
        std::memcpy(&shown, frame.attrs + y * frame.width_px + (cell.col - 1) * 8, sizeof shown);
        std::memcpy(&expected, expected_px, sizeof expected);
        if (shown != expected) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const bool question_mark = data[0] & 1;
    const int mode = (data[0] & 2) ? 12 : 0;
    const char* prompt = (data[0] & 4) ? " Maßstab Vergr. Y = " : "";
    const int fg = 1 + data[0] / 8 % 15;

    std::string line;                   // the model's line
    std::optional<float> expected;      // value of the last line ended
    Screen* screen_ptr = nullptr;
    int start_row = 1;

    auto before_key = [&](const std::string* key) {
        const Screen& screen = *screen_ptr;
        const Cell cursor = screen.cursor();
        FUZZ_CHECK(cursor.row >= 1 && cursor.row <= screen.text_rows());
        FUZZ_CHECK(cursor.col >= 1 && cursor.col <= Screen::columns + 1);
        // The echo of the last typed character stands just before the cursor
        // (a line started on the last row wraps away from it; not checked).
        if (!line.empty() && start_row < screen.text_rows()) {
            const Cell before = cursor.col > 1 ? Cell{cursor.row, cursor.col - 1} : Cell{cursor.row - 1, Screen::columns};
            if (before.row >= 1) FUZZ_CHECK(cell_shows(screen, before, static_cast<std::uint8_t>(line.back()), fg));
        }
        if (key == nullptr || key->size() != 1) return;
        const auto c = static_cast<unsigned char>((*key)[0]);
        if (c == '\r') {
            const TypedNumber typed = parse_typed_number(line);
            line.clear();
            if (typed.status == TypedStatus::number) expected = typed.value;
        } else if (c == 0x08) {
            if (!line.empty()) line.pop_back();
        } else if (c == 0x1b) {
            line.clear();
        } else if (c >= 0x20 && c <= 0xFE && line.size() < 255) {
            line += static_cast<char>(c);
        }
    };

    // One screen for every input, in static storage, set to the state a new
    // screen starts in (mode 0, cleared, cursor at (1, 1), foreground 7, the
    // default palette, no window) before each: the line editor reads
    // nothing else of it.
    static Silent silent;
    static ByteKeys keys;
    static Screen screen(silent, keys, silent);
    keys.start(fuzz::KeysOfBytes(data + 3, size - 3), before_key);
    screen.set_mode(0);
    screen_ptr = &screen;
    if (mode == 12) screen.set_mode(12);
    screen.set_colour(fg);
    start_row = 1 + data[1] % screen.text_rows();
    screen.move_cursor(start_row, 1 + data[2] % Screen::columns);

    try {
        for (;;) {
            expected.reset();
            const float value = screen.input_number(prompt, question_mark);
            FUZZ_CHECK(expected.has_value());
            FUZZ_CHECK(std::isfinite(value));
            FUZZ_CHECK(bits_of(value) == bits_of(*expected));
            FUZZ_CHECK(screen.cursor().col == 1);
            start_row = screen.cursor().row;
        }
    } catch (const SessionEnded&) {
    }
    return 0;
}
