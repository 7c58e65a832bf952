// The 16-entry palette of 6-bit red, green and blue levels.
#pragma once

#include <array>
#include <cstdint>

namespace knifeedge {

struct Rgb6 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    friend bool operator==(const Rgb6&, const Rgb6&) = default;
};

using Palette = std::array<Rgb6, 16>;

// The palette every mode change restores.
inline constexpr Palette default_palette = {{
    {0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
    {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
    {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
    {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63},
}};

// A 6-bit level as an 8-bit one: round(level * 255 / 63).
inline constexpr std::uint8_t level_to_8bit(std::uint8_t level6) {
    return static_cast<std::uint8_t>((level6 * 255 * 2 + 63) / (63 * 2));
}

}  // namespace knifeedge
