// Pieces of the C++20 library that emscripten 3.1's libc++ does not have
// yet; included before every source of the web build.
#pragma once

#ifdef __cplusplus
#include <version>

#if !defined(__cpp_lib_bit_cast)
#include <type_traits>

namespace std {

template <class To, class From>
    requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>)
constexpr To bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace std
#endif

// The floating-point std::to_chars: libc++ of emscripten 3.1 has only the
// integer ones.
#if !defined(__cpp_lib_to_chars)
#include <charconv>
#include <system_error>

#include "platform/web/shortest_float_text.h"

namespace std {

inline to_chars_result to_chars(char* first, char* last, float value) {
    const string text = knifeedge::shortest_float_text(value);
    if (static_cast<size_t>(last - first) < text.size()) return {last, errc::value_too_large};
    memcpy(first, text.data(), text.size());
    return {first + text.size(), errc{}};
}

}  // namespace std
#endif
// The floating-point std::from_chars of a double, in its general format:
// no leading blank or "+", no hexadecimal (a "0x" reads as its 0).  The
// page's C library has only the "C" locale, so strtod reads "." as the
// point.
#if !defined(__cpp_lib_to_chars)
#include <cerrno>
#include <cstdlib>
#include <string>

namespace std {

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || *p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v' || *p == '+')
        return {first, errc::invalid_argument};
    if (last - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        value = first == p ? 0.0 : -0.0;
        return {p + 1, errc{}};
    }
    const string text(first, last);
    char* end = nullptr;
    errno = 0;
    const double v = strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, errc::result_out_of_range};
    value = v;
    return {stop, errc{}};
}

}  // namespace std
#endif

#endif
