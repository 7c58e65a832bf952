// A ray trace of a concave conic mirror under the Foucault test, the tests'
// own, for the readings of both testers: the surface y^2 = 2 R z - (1 + b) z^2
// found point by point by bisection, its slope by a central difference, the
// light of a source on the axis reflected by the law of reflection and
// followed back to the axis.  Every reading counts along the axis from the
// paraxial centre of curvature R, away from the mirror.
#pragma once

#include <cmath>

namespace knifeedge::testing {

using Wide = long double;

// The sagitta at height h, by bisection on [0, h^2 / R], where the root lies
// for every b <= 0.
inline Wide traced_sagitta(Wide h, Wide r, Wide b) {
    Wide low = 0, high = h * h / r * (1 + 1e-9L);
    for (int i = 0; i < 200; ++i) {
        const Wide z = (low + high) / 2;
        if (2 * r * z - (1 + b) * z * z - h * h < 0) low = z; else high = z;
    }
    return (low + high) / 2;
}

// Where the ray from the source at R, reflected at P = (z, h) by a surface
// whose normal there points along (nz, ny), crosses the axis.
inline Wide returning_crossing(Wide z, Wide h, Wide nz, Wide ny, Wide r) {
    const Wide length = std::sqrt(nz * nz + ny * ny);
    nz /= length;
    ny /= length;
    const Wide dz = z - r, dy = h;  // the incoming ray, d - 2 (d . n) n after the mirror
    const Wide dot = dz * nz + dy * ny;
    const Wide rz = dz - 2 * dot * nz, ry = dy - 2 * dot * ny;
    return z + (-h / ry) * rz - r;
}

struct TracedZone {
    Wide moving_mm;  // where the normal meets the axis
    Wide fixed_mm;   // where the light of the source at R comes back through it
};

// The zone at height h of the conic of R and b.
inline TracedZone trace_zone(Wide h, Wide r, Wide b) {
    const Wide step = 1e-3L;
    const Wide z = traced_sagitta(h, r, b);
    const Wide slope = (traced_sagitta(h + step, r, b) - traced_sagitta(h - step, r, b)) / (2 * step);  // dz/dh
    // The normal (1, -slope) meets the axis h / slope beyond P.
    return {z + h / slope - r, returning_crossing(z, h, 1, -slope, r)};
}

// The zone at height h of the conic whose glass there is turned so that its
// normal meets the axis at the moving-source reading `moving_mm` instead:
// where the light of the source at R comes back.
inline Wide fixed_reading_of_normal(Wide h, Wide r, Wide b, Wide moving_mm) {
    const Wide z = traced_sagitta(h, r, b);
    return returning_crossing(z, h, r + moving_mm - z, -h, r);
}

}  // namespace knifeedge::testing
