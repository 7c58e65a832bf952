// The key texts every platform hands the program through poll_key: the
// control keys as their control characters, the keys without a character
// as a zero byte followed by the IBM scan code.  The window, the web page and
// key files each map their own key names onto these.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace knifeedge::key_texts {

inline constexpr std::string_view enter = "\r";
inline constexpr std::string_view backspace = "\x08";
inline constexpr std::string_view tab = "\t";
inline constexpr std::string_view escape = "\x1b";

// IBM scan codes of the cursor block.
enum class Scan : std::uint8_t {
    home = 71,
    up = 72,
    page_up = 73,
    left = 75,
    right = 77,
    end = 79,
    down = 80,
    page_down = 81,
    insert = 82,
    del = 83,
};

inline std::string extended(std::uint8_t scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }
inline std::string extended(Scan key) { return extended(static_cast<std::uint8_t>(key)); }

// F1 .. F12: scan codes 59 .. 68, then 133 and 134.
inline std::string function_key(int n) {
    return extended(static_cast<std::uint8_t>(n <= 10 ? 58 + n : 122 + n));
}

}  // namespace knifeedge::key_texts
