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
#endif
