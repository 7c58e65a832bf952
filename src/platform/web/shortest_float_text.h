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

    // The fewest significant digits that read back as `value`, and of those
    // the decimal nearest to it: the correctly rounded one or, beside a
    // power of two where the interval that reads back is lopsided, one of
    // its neighbours.  The decimal is mantissa x 10^scale.
    const float size = std::fabs(value);
    long long mantissa = 0;
    int scale = 0;
    char text[64];
    for (int digits_count = 1; digits_count <= 9 && mantissa == 0; ++digits_count) {
        std::snprintf(text, sizeof text, "%.*e", digits_count - 1, static_cast<double>(size));
        const char* e = std::strchr(text, 'e');
        long long rounded = 0;
        for (const char* p = text; p != e; ++p)
            if (*p != '.') rounded = rounded * 10 + (*p - '0');
        const int candidate_scale = std::atoi(e + 1) - (digits_count - 1);
        long double best_distance = -1;
        for (const long long candidate : {rounded, rounded - 1, rounded + 1}) {
            if (candidate <= 0) continue;
            std::snprintf(text, sizeof text, "%llde%d", candidate, candidate_scale);
            if (std::strtof(text, nullptr) != size) continue;
            const long double distance = std::fabs(std::strtold(text, nullptr) - static_cast<long double>(size));
            if (best_distance < 0 || distance < best_distance) {
                best_distance = distance;
                mantissa = candidate;
                scale = candidate_scale;
            }
        }
    }
    std::string digits = std::to_string(mantissa);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
        ++scale;
    }
    const int exponent = scale + static_cast<int>(digits.size()) - 1;
    const int n = static_cast<int>(digits.size());

    std::string scientific = digits.substr(0, 1);
    if (n > 1) scientific += "." + digits.substr(1);
    char exponent_text[16];
    std::snprintf(exponent_text, sizeof exponent_text, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += exponent_text;

    std::string fixed;
    if (exponent >= n - 1) {
        // A whole number: of the texts of this length the exact one is the
        // nearest (123456792, not 123456790).
        char whole[64];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
        fixed = whole;
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }
    return sign + (fixed.size() <= scientific.size() ? fixed : scientific);
}

}  // namespace knifeedge
