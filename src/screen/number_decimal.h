// Decimal digits of a single value, as the number texts and pictures use
// them: the first 16 significant digits of the exact value of |v|, and the
// two roundings (to k significant digits, at the q-th decimal place), both
// half away from zero on the magnitude.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace knifeedge {

// A value's significant digits, held in place: at most the 16 kept and the
// one a rounding carries into, so that the digits of the many values a
// screen writes cost no allocation.
class DigitString {
public:
    static constexpr std::size_t capacity = 17;

    DigitString() = default;
    // Of at most `capacity` digits.
    explicit DigitString(std::string_view digits) : size_(digits.size()) {
        for (std::size_t i = 0; i < size_; ++i) chars_.at(i) = digits[i];
    }

    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    char& operator[](std::size_t i) { return chars_[i]; }
    char operator[](std::size_t i) const { return chars_[i]; }
    char back() const { return chars_[size_ - 1]; }
    void push_back(char digit) { chars_.at(size_++) = digit; }
    void pop_back() { --size_; }
    // The first n digits (n at most size()).
    void shorten(std::size_t n) { size_ = n; }
    // One more digit in front of the others.
    void push_front(char digit) {
        for (std::size_t i = size_; i > 0; --i) chars_.at(i) = chars_[i - 1];
        chars_[0] = digit;
        ++size_;
    }

    std::string_view view() const { return {chars_.data(), size_}; }
    operator std::string_view() const { return view(); }
    std::string_view substr(std::size_t pos, std::size_t count = std::string_view::npos) const {
        return view().substr(pos, count);
    }
    friend bool operator==(const DigitString& a, std::string_view b) { return a.view() == b; }

private:
    std::array<char, capacity> chars_{};
    std::size_t size_ = 0;
};

// value = digits x 10^exponent.  `digits` has no leading and no trailing
// zeros; it is empty for zero.
struct DecimalDigits {
    DigitString digits;
    int exponent = 0;

    bool is_zero() const { return digits.empty(); }
    int count() const { return static_cast<int>(digits.size()); }
    // Number of digits before the decimal point (e + n); may be 0 or negative.
    int point_position() const { return exponent + count(); }
};

// Of |v|; v must be finite.  Zero of either sign gives the empty digits.
DecimalDigits decimal_digits(float v);

// Keeps k >= 1 significant digits: the digit after the k-th raises the k-th
// by one when it is 5 or more (with carry); trailing zeros are removed.
DecimalDigits round_significant(DecimalDigits d, int k);

// Keeps the digits down to the q-th place after the decimal point (q >= 0),
// rounding by the digit after it; may give zero.
DecimalDigits round_decimals(DecimalDigits d, int q);

// The digit of weight 10^place (place 0 is the units, -1 the tenths...),
// '0' where d has none.
char digit_at(const DecimalDigits& d, int place);

}  // namespace knifeedge
