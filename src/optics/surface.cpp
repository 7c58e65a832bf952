// The zone heights in, the spline's slope at each node out (from the
// centre outwards), and from them and the conic every sag and slope of the
// mirror under test.
#include "optics/surface.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include "analysis/profile_figures.h"

namespace knifeedge::optics {
namespace {

bool finite_positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

// The vectors are moved into the members first, so the checks read the members. They all pass
// before any slope is computed, because the chords below divide by differences of neighbouring
// radii.
ZeroSlopeSpline::ZeroSlopeSpline(std::vector<double> radius_mm, std::vector<double> value)
    : radius_mm_(std::move(radius_mm)), value_(std::move(value)) {
    if (radius_mm_.empty() || radius_mm_.size() != value_.size() || radius_mm_[0] != 0)
        throw std::invalid_argument("the spline needs its first node at the centre");
    for (std::size_t i = 0; i < radius_mm_.size(); ++i) {
        if (!std::isfinite(radius_mm_[i]) || !std::isfinite(value_[i]))
            throw std::invalid_argument("a node of the spline is not a number");
        // Equal radii are refused too, since a piece of zero width would have no chord.
        if (i > 0 && !(radius_mm_[i] > radius_mm_[i - 1]))
            throw std::invalid_argument("the spline's radii do not grow");
    }
    // A piece's slope at its middle is 3/2 its chord less a quarter of its
    // two end slopes; the chord there asks s_(i-1) + s_i = 2 chord_i.
    slope_.assign(radius_mm_.size(), 0.0);
    // The order matters, as each slope is built from the one before it. Values 0, 1, 9 at radii 0,
    // 1, 3 have chords 1 and 4, so the slopes come out as 0, 2 and 8 - 2 = 6, those of r^2.
    for (std::size_t i = 1; i < radius_mm_.size(); ++i) {
        const long double chord = (static_cast<long double>(value_[i]) - value_[i - 1]) /
                                  (static_cast<long double>(radius_mm_[i]) - radius_mm_[i - 1]);
        slope_[i] = static_cast<double>(2 * chord - slope_[i - 1]);
    }
}

// Returns the index of the piece's inner node. It needs at least two nodes and a radius that is
// not negative, which both callers ensure. With nodes 0, 10, 20, radius 10 gives piece 0, and 25
// gives piece 1, the last.
std::size_t ZeroSlopeSpline::piece(double r_mm) const {
    std::size_t i = 0;
    while (i + 2 < radius_mm_.size() && r_mm > radius_mm_[i + 1]) ++i;
    return i;
}

double ZeroSlopeSpline::value(double r_mm) const {
    if (radius_mm_.size() < 2) return value_.empty() ? 0.0 : value_[0];
    const long double r = std::fabs(r_mm);
    const std::size_t i = piece(static_cast<double>(r));
    // Past the last node t exceeds 1 and the same cubic is extrapolated.
    const long double x0 = radius_mm_[i], h = radius_mm_[i + 1] - x0, t = (r - x0) / h;
    const long double t2 = t * t, t3 = t2 * t;
    // Cubic Hermite form: the node slopes are per mm, so h scales them to the unit interval of t.
    return static_cast<double>((2 * t3 - 3 * t2 + 1) * value_[i] + (t3 - 2 * t2 + t) * h * slope_[i] +
                               (3 * t2 - 2 * t3) * value_[i + 1] + (t3 - t2) * h * slope_[i + 1]);
}

double ZeroSlopeSpline::slope(double r_mm) const {
    if (radius_mm_.size() < 2) return 0.0;
    const long double r = std::fabs(r_mm);
    const std::size_t i = piece(static_cast<double>(r));
    const long double x0 = radius_mm_[i], h = radius_mm_[i + 1] - x0, t = (r - x0) / h;
    const long double t2 = t * t;
    const long double s = (6 * t2 - 6 * t) * (static_cast<long double>(value_[i]) - value_[i + 1]) / h +
                          (3 * t2 - 4 * t + 1) * slope_[i] + (3 * t2 - 2 * t) * slope_[i + 1];
    // The value is even in r, so its derivative must change sign with r.
    return static_cast<double>(r_mm < 0 ? -s : s);
}

Surface::Surface(double diameter_mm, double radius_of_curvature_mm, double conic)
    : diameter_mm_(diameter_mm), radius_mm_(radius_of_curvature_mm), conic_(conic) {
    if (!finite_positive(diameter_mm) || !finite_positive(radius_of_curvature_mm) || !std::isfinite(conic))
        throw std::invalid_argument("the mirror needs a positive diameter and radius of curvature");
    const long double edge = diameter_mm / 2.0L;
    // Equality is refused as well: the root in the sag would be zero at the edge and the slope's
    // denominator would vanish. With b = -1 the left side is 0, so a paraboloid reaches any edge.
    if ((1.0L + conic) * edge * edge >= static_cast<long double>(radius_of_curvature_mm) * radius_of_curvature_mm)
        throw std::invalid_argument("the conic does not reach the mirror's edge");
}

namespace {

Surface conic_of(const Run& run) {
    return Surface(run.mirror.diameter, 2.0 * static_cast<double>(run.mirror.focal_length),
                   run.mirror.conic_constant);
}

}  // namespace

// The delegated constructor checks the mirror before the profile is taken, and leaves the error at
// zero until the spline is assigned at the end.
Surface::Surface(const Run& reduced) : Surface(conic_of(reduced)) {
    const analysis::Profile profile = analysis::profile_of(reduced);
    const double waves_per_mm = reduced.values.waves_per_mm > 0 ? reduced.values.waves_per_mm : waves_per_mm_5600;
    std::vector<double> height_mm;
    for (double h : profile.height_waves) height_mm.push_back(h / waves_per_mm);
    error_ = ZeroSlopeSpline(profile.radius_mm, std::move(height_mm));
}

Surface::Surface(const analysis::AveragedSet& averaged) : Surface(averaged.run) {}

// This form has no division by 1 + b, so b = -1 needs no special case: R = 2000 and r = 100 give
// 10000 / 4000 = 2.5 mm.
double Surface::conic_sag_mm(double r_mm) const {
    const long double r = radius_mm_, y = r_mm;
    return static_cast<double>(y * y / (r + std::sqrt(r * r - (1.0L + conic_) * y * y)));
}

// Differentiating r^2 = 2 R z - (1 + b) z^2 gives r / (R - (1 + b) z), so the sag is computed
// first and no second root is needed.
double Surface::conic_slope(double r_mm) const {
    const long double y = r_mm;
    const long double z = conic_sag_mm(r_mm);
    return static_cast<double>(y / (radius_mm_ - (1.0L + conic_) * z));
}

double Surface::error_mm(double r_mm) const { return error_.value(r_mm); }
double Surface::error_slope(double r_mm) const { return error_.slope(r_mm); }

}  // namespace knifeedge::optics
