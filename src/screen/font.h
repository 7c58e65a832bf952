// The 8 x 16 glyphs of all 256 code page 437 characters: 16 rows of one
// byte each, most significant bit leftmost.
#pragma once

#include <array>
#include <cstdint>

namespace knifeedge {

using Glyph = std::array<std::uint8_t, 16>;
extern const std::array<Glyph, 256> cp437_font;

}  // namespace knifeedge
