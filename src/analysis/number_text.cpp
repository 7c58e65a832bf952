// Text to float and double to text through std::from_chars and
// std::to_chars, which know no locale.  A standard library without their
// floating-point forms (the page's) takes strtof and snprintf instead, which
// read and write "." there, since the page never sets a locale.
#include "analysis/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace knifeedge::analysis {

bool read_float(std::string_view text, float& value) {
    if (text.empty() || text.front() == '+' || text.size() > 64) return false;
#if defined(__cpp_lib_to_chars)
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return false;
#else
    for (char c : text)
        if (!(c == '-' || c == '.' || c == 'e' || c == 'E' || (c >= '0' && c <= '9'))) return false;
    const std::string copy(text);
    char* end = nullptr;
    value = std::strtof(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
#endif
    return std::isfinite(value);
}

std::string fixed_decimals(double value, int decimals) {
    char text[64];
#if defined(__cpp_lib_to_chars)
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    if (result.ec == std::errc{}) return std::string(text, result.ptr);
#endif
    const int n = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return n > 0 && n < static_cast<int>(sizeof text) ? std::string(text, static_cast<std::size_t>(n)) : "-";
}

}  // namespace knifeedge::analysis
