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

// A key text as one number, for where a key must be small or plain: 1 .. 255
// a key with a character (its byte), 256 + scan code a key without one; 0
// for a text that is no key (empty, a zero byte alone, more than two bytes,
// two bytes that do not start with a zero byte).
inline constexpr int extended_code = 256;
inline constexpr int key_code(std::string_view key) {
    if (key.size() == 1 && key[0] != '\0') return static_cast<unsigned char>(key[0]);
    if (key.size() == 2 && key[0] == '\0') return extended_code + static_cast<unsigned char>(key[1]);
    return 0;
}

// The key text of a key_code; empty for 0 and for a number that is none.
inline std::string key_of_code(int code) {
    if (code >= 1 && code < extended_code) return std::string(1, static_cast<char>(code));
    if (code >= extended_code && code < 2 * extended_code) return extended(static_cast<std::uint8_t>(code - extended_code));
    return {};
}

}  // namespace knifeedge::key_texts
