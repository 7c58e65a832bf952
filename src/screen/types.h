// Small value types shared by every screen operation: text cells, pixels,
// coordinates as the program passes them, and the one programming error.
#pragma once

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace knifeedge {

// A text cell, row and column counted from 1.
struct Cell {
    int row = 1;
    int col = 1;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// A screen pixel, (0, 0) at the top-left corner, x to the right, y downwards.
struct Pixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const Pixel&, const Pixel&) = default;
};

// A coordinate as the program gives it to a drawing operation: world units
// while a world window is set, pixels otherwise.
struct Point {
    float x = 0;
    float y = 0;
};

// A second point given relative to the first one of the same call, in the
// same units as the points.
struct Offset {
    float dx = 0;
    float dy = 0;
};

enum class Ending { new_line, stay };

// Stops the program: an argument out of range, a pen string outside its
// language, a picture without a field.  The system's own calls never throw it.
struct IllegalFunctionCall : std::runtime_error {
    IllegalFunctionCall() : std::runtime_error("Illegal function call") {}
};

// Every coordinate that becomes a pixel, row, column or index is clipped to
// this range first, so that later integer arithmetic can never overflow.
inline constexpr int coordinate_limit = 1 << 24;

// Nearest integer, halves to even; NaN and values outside [lo, hi] are
// clipped (NaN gives lo).  Never converts out of range.
inline int round_to_int(long double v, int lo = -coordinate_limit, int hi = coordinate_limit) {
    if (std::isnan(v) || v <= lo) return lo;
    if (v >= hi) return hi;
    // The default rounding mode: to nearest, ties to even.  rint gives the
    // same value as nearbyint and compiles to one instruction instead of a
    // library call that saves and restores the floating-point environment.
    return static_cast<int>(std::rint(v));
}

// Pixel attributes of a grabbed rectangle, row by row.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> attrs;
};

}  // namespace knifeedge
