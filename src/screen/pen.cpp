// Pen-command strings: one-letter commands that move a pen over the pixels
// of the graphics screen, drawing solid segments in the pen colour.  The pen
// starts at the screen's last pixel and leaves its end position there; the
// world window never applies.
//
//   U D L R E F G H [n]  move up, down, left, right, or diagonally (count 1
//                        when no number follows)
//   M x,y / M +dx,dy     move to a pixel, or by offsets when a sign follows M
//   B / N                the next move draws nothing / returns afterwards
//   C n                  pen colour n; the text foreground stays
//
// Blanks and tabs count nowhere; letters in either case; a number is up to
// five digits after any number of "+" and "-" signs.  The pen colour starts
// as the foreground attribute in every string.  Anything else is
// IllegalFunctionCall.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "screen/screen.h"

namespace knifeedge {
namespace {

constexpr int max_number_digits = 5;

class PenReader {
public:
    explicit PenReader(std::string_view text) : text_(text) {}

    bool at_end() {
        skip_blanks();
        return pos_ >= text_.size();
    }

    char next_letter() {
        skip_blanks();
        const char c = text_[pos_++];
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }

    // True when a number (a sign or a digit) follows.
    bool number_follows() {
        skip_blanks();
        if (pos_ >= text_.size()) return false;
        const char c = text_[pos_];
        return c == '+' || c == '-' || is_digit(c);
    }

    bool sign_follows() {
        skip_blanks();
        return pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-');
    }

    // Signs, then one to five digits.
    long number() {
        bool negative = false;
        while (sign_follows()) negative ^= text_[pos_++] == '-';
        long value = 0;
        int digits = 0;
        for (;;) {
            skip_blanks();
            if (digits == max_number_digits || pos_ >= text_.size() || !is_digit(text_[pos_])) break;
            value = value * 10 + (text_[pos_++] - '0');
            ++digits;
        }
        if (digits == 0) throw IllegalFunctionCall();
        return negative ? -value : value;
    }

    void expect_comma() {
        skip_blanks();
        if (pos_ >= text_.size() || text_[pos_] != ',') throw IllegalFunctionCall();
        ++pos_;
    }

private:
    static bool is_digit(char c) { return c >= '0' && c <= '9'; }
    void skip_blanks() { pos_ = std::min(text_.find_first_not_of(" \t", pos_), text_.size()); }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Keeps a pen coordinate where later arithmetic cannot overflow.
int clip_coordinate(long long v) {
    return static_cast<int>(std::clamp<long long>(v, -coordinate_limit, coordinate_limit));
}

}  // namespace

void Screen::run_pen_string(std::string_view text) {
    if (mode() != 12) throw IllegalFunctionCall();

    PenReader reader(text);
    int pen_colour = colour();
    bool no_draw = false;
    bool go_back = false;

    auto move_to = [&](long long x, long long y) {
        const Pixel from = last_pixel();
        const Pixel to{clip_coordinate(x), clip_coordinate(y)};
        if (!no_draw) pixel_line(from, to, pen_colour);
        set_last_pixel(go_back ? from : to);
        no_draw = false;
        go_back = false;
    };

    while (!reader.at_end()) {
        const char command = reader.next_letter();
        const Pixel at = last_pixel();
        switch (command) {
            case 'U': case 'D': case 'L': case 'R':
            case 'E': case 'F': case 'G': case 'H': {
                const long long n = reader.number_follows() ? reader.number() : 1;
                long long dx = 0, dy = 0;
                switch (command) {
                    case 'U': dy = -n; break;
                    case 'D': dy = n; break;
                    case 'L': dx = -n; break;
                    case 'R': dx = n; break;
                    case 'E': dx = n; dy = -n; break;
                    case 'F': dx = n; dy = n; break;
                    case 'G': dx = -n; dy = n; break;
                    default: dx = -n; dy = -n; break;  // 'H'
                }
                move_to(at.x + dx, at.y + dy);
                break;
            }
            case 'M': {
                const bool relative = reader.sign_follows();
                const long long x = reader.number();
                reader.expect_comma();
                const long long y = reader.number();
                if (relative) move_to(at.x + x, at.y + y);
                else move_to(x, y);
                break;
            }
            case 'B': no_draw = true; break;
            case 'N': go_back = true; break;
            case 'C': {
                const long colour = reader.number();
                if (colour < 0) throw IllegalFunctionCall();
                pen_colour = static_cast<int>(std::min(colour, 15L));
                break;
            }
            default: throw IllegalFunctionCall();
        }
    }
}

}  // namespace knifeedge
