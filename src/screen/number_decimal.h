// Decimal digits of a single value, as the number texts and pictures use
// them: the first 16 significant digits of the exact value of |v|, and the
// two roundings (to k significant digits, at the q-th decimal place), both
// half away from zero on the magnitude.
#pragma once

#include <string>

namespace knifeedge {

// value = digits x 10^exponent.  `digits` has no leading and no trailing
// zeros; it is empty for zero.
struct DecimalDigits {
    std::string digits;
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
