// The Couder mask as draw_mask_image draws it, kept in the program so that
// a start need not draw it: row by row, runs of one attribute, each a
// 16-bit value with the attribute in the top four bits and the run's length
// less one below.  stored_mask.cpp is written by tools/make_mask_image.cpp;
// a test draws the mask and compares.
#pragma once

#include <cstdint>
#include <span>

namespace knifeedge {

inline constexpr int stored_mask_width_px = 301;
inline constexpr int stored_mask_height_px = 301;
extern const std::span<const std::uint16_t> stored_mask_runs;

}  // namespace knifeedge
