// Pen-command strings.  An input whose first byte is even is run as it
// stands: it must end or stop with IllegalFunctionCall, which it must do
// whenever it holds a character outside the language, and it never changes
// the text foreground.  An odd first byte makes the rest of the bytes
// choose commands of the language, written with blanks, both cases and
// signs as the reader allows them; that string must run, and the pen must
// end where a plain model of the moves puts it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_keys.h"
#include "screen/screen.h"

namespace {

using namespace knifeedge;

struct Silent : Display, KeySource, ToneSink {
    void present(const Frame&) override {}
    std::string poll_key() override { throw SessionEnded{3}; }
    void play_tone(float, float) override {}
};

class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return pos_ >= size_; }
    unsigned next() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

long long clip(long long v) { return std::clamp<long long>(v, -coordinate_limit, coordinate_limit); }

struct Generated {
    std::string text;
    long long x = 320, y = 240;  // the pen as the model sees it
};

Generated generate(Bytes& in) {
    Generated g;
    auto blanks = [&](unsigned b) {
        if (b & 1) g.text += ' ';
        if (b & 2) g.text += '\t';
    };
    auto letter = [&](char upper, unsigned b) {
        blanks(b);
        g.text += (b & 4) ? static_cast<char>(upper - 'A' + 'a') : upper;
        blanks(b >> 3);
    };
    // A number of up to five digits, with signs when `signs` allows them;
    // blanks may fall between the digits.
    auto number = [&](bool signs, bool force_sign, long long& value) {
        const unsigned b = in.next();
        value = static_cast<long long>((in.next() << 8 | in.next()) % 100000);
        bool negative = false;
        if (signs && ((b & 1) || force_sign)) {
            const int count = 1 + static_cast<int>(b >> 1 & 1);
            for (int i = 0; i < count; ++i) {
                const bool minus = (b >> (2 + i)) & 1;
                g.text += minus ? '-' : '+';
                negative ^= minus;
            }
        }
        const std::string digits = std::to_string(value);
        for (std::size_t i = 0; i < digits.size(); ++i) {
            g.text += digits[i];
            if ((b >> 5 & 1) && i + 1 < digits.size()) g.text += ' ';
        }
        if (negative) value = -value;
    };

    bool go_back = false;
    auto move = [&](long long tx, long long ty) {
        tx = clip(tx);
        ty = clip(ty);
        if (!go_back) {
            g.x = tx;
            g.y = ty;
        }
        go_back = false;
    };

    while (!in.empty() && g.text.size() < 2000) {
        const unsigned b = in.next();
        const unsigned style = in.next();
        const unsigned kind = b % 13;
        if (kind < 8) {
            const char name = "UDLREFGH"[kind];
            letter(name, style);
            long long n = 1;
            if (b & 0x80) number(true, false, n);
            const long long dx[8] = {0, 0, -1, 1, 1, 1, -1, -1};
            const long long dy[8] = {-1, 1, 0, 0, -1, 1, 1, -1};
            move(g.x + dx[kind] * n, g.y + dy[kind] * n);
        } else if (kind == 8 || kind == 9) {
            const bool relative = kind == 9;
            letter('M', style);
            long long mx = 0, my = 0;
            number(relative, relative, mx);
            blanks(style >> 5);
            g.text += ',';
            number(true, false, my);
            if (relative)
                move(g.x + mx, g.y + my);
            else
                move(mx, my);
        } else if (kind == 10) {
            letter('B', style);
        } else if (kind == 11) {
            letter('N', style);
            go_back = true;
        } else {
            letter('C', style);
            long long c = 0;
            number(false, false, c);
        }
        blanks(style >> 6);
    }
    return g;
}

bool in_language(char c) {
    return std::string_view("UDLREFGHMBNCudlrefghmbnc0123456789+-, \t").find(c) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > 8192) return 0;
    Silent silent;
    Screen screen(silent, silent, silent);
    screen.set_mode(12);
    const int foreground = screen.colour();

    if ((data[0] & 1) == 0) {
        const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
        const bool outside = std::any_of(text.begin(), text.end(), [](char c) { return !in_language(c); });
        bool stopped = false;
        try {
            screen.run_pen_string(text);
        } catch (const IllegalFunctionCall&) {
            stopped = true;
        }
        if (outside) FUZZ_CHECK(stopped);
        FUZZ_CHECK(screen.colour() == foreground);
        // Outside mode 12 every string stops.
        Screen text_mode(silent, silent, silent);
        bool refused = false;
        try {
            text_mode.run_pen_string(text);
        } catch (const IllegalFunctionCall&) {
            refused = true;
        }
        FUZZ_CHECK(refused);
        return 0;
    }

    Bytes in(data + 1, size - 1);
    const Generated g = generate(in);
    try {
        screen.run_pen_string(g.text);
    } catch (const IllegalFunctionCall&) {
        fuzz::fault("a string of the language stopped");
    }
    FUZZ_CHECK(screen.last_pixel().x == g.x && screen.last_pixel().y == g.y);
    FUZZ_CHECK(screen.colour() == foreground);
    return 0;
}
