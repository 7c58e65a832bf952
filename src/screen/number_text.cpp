// The standard number text of a single value: a sign character (blank or
// "-") and at most 7 significant digits, in fixed or exponent form.
#include <cmath>
#include <cstdlib>
#include <string>

#include "screen/number_decimal.h"
#include "screen/number_text.h"

namespace knifeedge {

std::string number_text(float v) {
    // Typed radii can make these; keep them as short as the digit forms.
    if (std::isnan(v)) return " NaN";
    if (std::isinf(v)) return v < 0 ? "-Inf" : " Inf";

    std::string text(1, v < 0 ? '-' : ' ');
    if (v == 0) return " 0";

    const DecimalDigits d = round_significant(decimal_digits(v), 7);
    const int n = d.count();
    const int e = d.exponent;
    if (e >= -7 && e + n <= 7) {
        if (e >= 0) {
            text += d.digits;
            text.append(static_cast<size_t>(e), '0');
        } else if (e + n > 0) {
            text += d.digits.substr(0, static_cast<size_t>(e + n));
            text += '.';
            text += d.digits.substr(static_cast<size_t>(e + n));
        } else {
            text += '.';
            text.append(static_cast<size_t>(-(e + n)), '0');
            text += d.digits;
        }
        return text;
    }

    text += d.digits[0];
    if (n > 1) {
        text += '.';
        text += d.digits.substr(1);
    }
    const int shown_exponent = e + n - 1;
    text += shown_exponent < 0 ? "E-" : "E+";
    const std::string magnitude = std::to_string(std::abs(shown_exponent));
    if (magnitude.size() < 2) text += '0';
    text += magnitude;
    return text;
}

}  // namespace knifeedge
