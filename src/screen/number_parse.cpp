// Reading a typed line or a key text as a number: blanks and tabs count
// nowhere, then an optional sign, digits with at most one ".", an optional
// exponent (E or D in either case, its own sign, digits).  The decimal value
// is rounded once, to the nearest single.
#include <cmath>
#include <cstdlib>
#include <string>

#include "screen/number_text.h"

namespace knifeedge {
namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number at the start of a text, and where it ends.
struct ScannedNumber {
    bool negative = false;
    std::string digits;        // mantissa digits without leading zeros
    long long exponent = 0;    // value = digits x 10^exponent
    size_t end = 0;            // first character after the number and its blanks
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    ScannedNumber scan() {
        ScannedNumber n;
        skip_blanks();
        if (peek() == '+' || peek() == '-') n.negative = take() == '-';
        bool seen_point = false;
        for (;;) {
            skip_blanks();
            const char c = peek();
            if (is_digit(c)) {
                take();
                if (seen_point) --n.exponent;
                if (!(n.digits.empty() && c == '0')) n.digits += c;
            } else if (c == '.' && !seen_point) {
                take();
                seen_point = true;
            } else {
                break;
            }
        }
        skip_blanks();
        const char letter = peek();
        if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
            take();
            skip_blanks();
            bool exponent_negative = false;
            if (peek() == '+' || peek() == '-') exponent_negative = take() == '-';
            long long typed = 0;
            for (;;) {
                skip_blanks();
                if (!is_digit(peek())) break;
                const int digit = take() - '0';
                if (typed < exponent_cap) typed = typed * 10 + digit;
            }
            n.exponent += exponent_negative ? -typed : typed;
        }
        skip_blanks();
        n.end = pos_;
        return n;
    }

private:
    // Far beyond any line's digits: an exponent this large over- or
    // underflows whatever the mantissa is.
    static constexpr long long exponent_cap = 1000000000;

    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    char take() { return text_[pos_++]; }
    void skip_blanks() {
        while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

TypedNumber to_single(const ScannedNumber& n) {
    const std::string& digits = n.digits;
    if (digits.empty()) return {TypedStatus::number, 0.0f};

    // Beyond these bounds the value overflows or rounds to zero whatever the
    // digits; the bound keeps the exponent text short.
    const long long length = static_cast<long long>(digits.size());
    const long long bound = length + 400;
    long long exponent = n.exponent;
    if (exponent > bound) exponent = bound;
    if (exponent < -bound) exponent = -bound;

    // No decimal point in the text, so the locale cannot change the reading.
    const std::string text = digits + "e" + std::to_string(exponent);
    const float magnitude = std::strtof(text.c_str(), nullptr);
    if (std::isinf(magnitude)) return {TypedStatus::overflow, 0.0f};
    // Adding +0 turns a negative zero (from "-0" or an underflow) into zero.
    return {TypedStatus::number, (n.negative ? -magnitude : magnitude) + 0.0f};
}

}  // namespace

TypedNumber parse_typed_number(std::string_view line) {
    Scanner scanner(line);
    const ScannedNumber n = scanner.scan();
    if (n.end != line.size()) return {TypedStatus::not_a_number, 0.0f};
    return to_single(n);
}

float key_value(std::string_view key) {
    Scanner scanner(key);
    const TypedNumber result = to_single(scanner.scan());
    return result.status == TypedStatus::number ? result.value : 0.0f;
}

}  // namespace knifeedge
