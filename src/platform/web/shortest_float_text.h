// The shortest text that reads back as the same float, as std::to_chars
// writes it without a format: the fewest significant digits that round-trip
// (the nearest such decimal), in fixed or in scientific notation, whichever
// is shorter, fixed on a tie; "inf", "-inf", "nan" for the rest.  Built on
// snprintf and strtof of the "C" locale, for a standard library that lacks
// the floating-point std::to_chars.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace knifeedge {

inline std::string shortest_float_text(float value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    const std::string sign = std::signbit(value) ? "-" : "";
    if (value == 0) return sign + "0";

    // The digits of the nearest decimal of the fewest significant digits
    // that reads back as `value`, and its decimal exponent.
    char text[64];
    int digits_count = 1;
    for (; digits_count < 9; ++digits_count) {
        std::snprintf(text, sizeof text, "%.*e", digits_count - 1, static_cast<double>(std::fabs(value)));
        if (std::strtof(text, nullptr) == std::fabs(value)) break;
    }
    std::snprintf(text, sizeof text, "%.*e", digits_count - 1, static_cast<double>(std::fabs(value)));
    std::string digits;
    const char* p = text;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    const int exponent = std::atoi(p + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char exponent_text[8];
    std::snprintf(exponent_text, sizeof exponent_text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exponent_text;

    std::string fixed;
    if (exponent >= n - 1) {
        fixed = digits + std::string(static_cast<std::size_t>(exponent - (n - 1)), '0');
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace knifeedge
