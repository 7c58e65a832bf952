// Helpers shared by the drawing files of the screen: the checking of
// attributes, and the clipped rasterisation of a straight line.  Internal to
// this folder; nothing outside the screen includes it.
#pragma once

#include <algorithm>
#include <cstdint>

#include "screen/types.h"

namespace knifeedge::detail {

// An attribute given to a drawing operation: negative is an error, above 15
// counts as 15.
inline int drawing_attr(int attr) {
    if (attr < 0) throw IllegalFunctionCall();
    return attr < 15 ? attr : 15;
}

// A drawing colour where -1 means the foreground.
inline int drawing_colour(int colour, int foreground) {
    return colour == -1 ? foreground : drawing_attr(colour);
}

// The smaller and the larger of two values.  Plain comparisons: the
// sanitizer builds keep what std::min and std::max bind to a reference on a
// stack frame, at every line and every character drawn.
inline std::int64_t smaller(std::int64_t a, std::int64_t b) { return a < b ? a : b; }
inline std::int64_t larger(std::int64_t a, std::int64_t b) { return a < b ? b : a; }

// Floor and ceiling of a / b for b > 0, in 64-bit integers.
inline std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}
inline std::int64_t ceil_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && a > 0) ? q + 1 : q;
}

// Calls plot(x, y, k) for every pixel of the straight line from a to b that
// lies in 0..width-1 x 0..height-1, k being the pixel's index counted from
// the end with the smaller x (for a vertical line, the smaller y).  The pixel
// set does not depend on the order of the ends.  The visible stretch is
// found by integer arithmetic before stepping, so the cost follows the
// visible length, not the given one.
template <class Plot>
void for_each_line_pixel(Pixel a, Pixel b, int width, int height, Plot&& plot) {
    if (b.x < a.x || (b.x == a.x && b.y < a.y)) std::swap(a, b);
    const std::int64_t dx = std::int64_t{b.x} - a.x;  // >= 0
    const std::int64_t dy = std::int64_t{b.y} - a.y;
    const bool x_major = dx >= (dy < 0 ? -dy : dy);
    // Along the major axis the line takes n steps; at step i the minor
    // coordinate has moved by floor((2 i d + n) / (2 n)) = round(i d / n),
    // halves away from the start, in the direction of the minor axis.
    const std::int64_t n = x_major ? dx : (dy < 0 ? -dy : dy);
    const std::int64_t d = x_major ? (dy < 0 ? -dy : dy) : dx;
    const std::int64_t major0 = x_major ? a.x : a.y;
    const std::int64_t major_step = x_major ? 1 : (dy < 0 ? -1 : 1);
    const std::int64_t minor0 = x_major ? a.y : a.x;
    const std::int64_t minor_step = x_major ? (dy < 0 ? -1 : 1) : 1;
    const std::int64_t major_max = (x_major ? width : height) - 1;
    const std::int64_t minor_max = (x_major ? height : width) - 1;

    if (n == 0) {
        if (a.x >= 0 && a.x < width && a.y >= 0 && a.y < height) plot(a.x, a.y, std::int64_t{0});
        return;
    }
    // Steps whose major coordinate is on the screen.
    std::int64_t lo = 0, hi = n;
    if (major_step > 0) {
        lo = larger(lo, -major0);
        hi = smaller(hi, major_max - major0);
    } else {
        lo = larger(lo, major0 - major_max);
        hi = smaller(hi, major0);
    }
    // Steps whose minor offset m satisfies m_lo <= m <= m_hi.
    const std::int64_t m_lo = minor_step > 0 ? -minor0 : minor0 - minor_max;
    const std::int64_t m_hi = minor_step > 0 ? minor_max - minor0 : minor0;
    if (m_hi < 0 || m_lo > d) return;
    if (d == 0) {
        if (m_lo > 0 || m_hi < 0) return;
    } else {
        // offset(i) >= m  <=>  i >= (2 n m - n) / (2 d)
        if (m_lo > 0) lo = larger(lo, ceil_div(2 * n * m_lo - n, 2 * d));
        // offset(i) <= m  <=>  i < (2 n (m + 1) - n) / (2 d)
        if (m_hi < d) hi = smaller(hi, ceil_div(2 * n * (m_hi + 1) - n, 2 * d) - 1);
    }
    if (lo > hi) return;

    std::int64_t num = 2 * lo * d + n;  // offset = num / (2 n), stepped without division
    std::int64_t offset = num / (2 * n);
    std::int64_t rest = num % (2 * n);
    for (std::int64_t i = lo; i <= hi; ++i) {
        const std::int64_t major = major0 + major_step * i;
        const std::int64_t minor = minor0 + minor_step * offset;
        if (x_major)
            plot(static_cast<int>(major), static_cast<int>(minor), i);
        else
            plot(static_cast<int>(minor), static_cast<int>(major), i);
        rest += 2 * d;
        if (rest >= 2 * n) {
            rest -= 2 * n;
            ++offset;
        }
    }
}

}  // namespace knifeedge::detail
