// How the reduction evaluates a formula: its intermediates are long doubles
// (64-bit significand), and the result is rounded to a single once, when it
// is stored.
#pragma once

#include <cfloat>
#include <cmath>
#include <limits>

namespace knifeedge {

// WebAssembly's long double is wider (113 bits); a stored single can then
// differ only for a result within a few units of 2^-64 of a rounding midpoint.
static_assert(std::numeric_limits<long double>::digits >= 64,
              "the reduction carries its intermediates with at least a 64-bit significand");

using Wide = long double;

// Nearest single, ties to even.  A value beyond the single range (only
// reachable with typed numbers near that range, or a quotient by zero) is
// held at +-FLT_MAX instead of becoming infinite, and a NaN becomes 0, so
// that no later formula, table or plot ever sees a non-finite value.  Every
// value that rounds to a finite single is stored unchanged.
inline float stored_single(Wide v) {
    if (std::fabs(v) <= FLT_MAX) [[likely]] return static_cast<float>(v);
    if (std::isnan(v)) return 0.0f;
    return v > 0 ? FLT_MAX : -FLT_MAX;
}

// n / d with the IEEE result for d = 0 (a signed infinity, NaN for 0 / 0),
// without performing the division by zero.
inline Wide quotient(Wide n, Wide d) {
    if (d != 0) return n / d;
    if (n == 0 || std::isnan(n)) return std::numeric_limits<Wide>::quiet_NaN();
    const bool negative = std::signbit(n) != std::signbit(d);
    return negative ? -std::numeric_limits<Wide>::infinity() : std::numeric_limits<Wide>::infinity();
}

}  // namespace knifeedge
