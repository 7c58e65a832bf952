// Code page 437: the screen's character set.  The program's texts are UTF-8;
// they become code page 437 bytes before they reach the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace knifeedge {

// The Unicode character that code page 437 byte `code` shows.
char32_t unicode_from_cp437(std::uint8_t code);
// The byte that shows `ch`, if code page 437 has it.
std::optional<std::uint8_t> cp437_from_unicode(char32_t ch);

// Decodes the UTF-8 character at `pos` and moves `pos` past it.  A
// malformed sequence (bad lead byte, missing or bad continuation, overlong
// form, surrogate, above U+10FFFF) gives nullopt and skips its longest
// valid-looking prefix, at least one byte.  `pos` must be inside `utf8`.
std::optional<char32_t> next_utf8(std::string_view utf8, std::size_t& pos);

// UTF-8 to code page 437 bytes; a character outside the code page (or a
// malformed sequence) becomes '?'.
std::string to_cp437(std::string_view utf8);
// Code page 437 bytes to UTF-8.
std::string utf8_from_cp437(std::string_view cp437);
// Characters on the screen: the number of code page 437 bytes of `utf8`.
std::size_t screen_length(std::string_view utf8);

}  // namespace knifeedge
