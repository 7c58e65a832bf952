// The zone heights in, the spline's second derivatives out (one small
// linear system), and from them and the conic every sag and slope of the
// mirror under test.
#include "optics/surface.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <utility>

#include "analysis/profile_figures.h"

namespace knifeedge::optics {
namespace {

using Matrix = std::vector<std::vector<long double>>;

// Gaussian elimination with partial pivoting; the systems have at most 21
// unknowns.
std::vector<long double> solve(Matrix a, std::vector<long double> b) {
    const std::size_t n = b.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) pivot = row;
        if (a[pivot][col] == 0) throw std::invalid_argument("the spline's nodes make no curve");
        std::swap(a[pivot], a[col]);
        std::swap(b[pivot], b[col]);
        for (std::size_t row = col + 1; row < n; ++row) {
            const long double f = a[row][col] / a[col][col];
            for (std::size_t k = col; k < n; ++k) a[row][k] -= f * a[col][k];
            b[row] -= f * b[col];
        }
    }
    std::vector<long double> x(n);
    for (std::size_t row = n; row-- > 0;) {
        long double s = b[row];
        for (std::size_t k = row + 1; k < n; ++k) s -= a[row][k] * x[k];
        x[row] = s / a[row][row];
    }
    return x;
}

bool finite_positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

ZeroSlopeSpline::ZeroSlopeSpline(std::vector<double> radius_mm, std::vector<double> value)
    : radius_mm_(std::move(radius_mm)), value_(std::move(value)) {
    if (radius_mm_.empty() || radius_mm_.size() != value_.size() || radius_mm_[0] != 0)
        throw std::invalid_argument("the spline needs its first node at the centre");
    for (std::size_t i = 0; i < radius_mm_.size(); ++i) {
        if (!std::isfinite(radius_mm_[i]) || !std::isfinite(value_[i]))
            throw std::invalid_argument("a node of the spline is not a number");
        if (i > 0 && !(radius_mm_[i] > radius_mm_[i - 1]))
            throw std::invalid_argument("the spline's radii do not grow");
    }
    const std::size_t n = radius_mm_.size() - 1;  // pieces
    second_.assign(n + 1, 0.0);
    if (n == 0) return;
    std::vector<long double> h(n), d(n);  // widths, chord slopes
    for (std::size_t i = 0; i < n; ++i) {
        h[i] = static_cast<long double>(radius_mm_[i + 1]) - radius_mm_[i];
        d[i] = (static_cast<long double>(value_[i + 1]) - value_[i]) / h[i];
    }
    if (n == 1) {  // the parabola: M constant, slope 0 at the centre
        second_[0] = second_[1] = static_cast<double>(2 * d[0] / h[0]);
        return;
    }
    Matrix a(n + 1, std::vector<long double>(n + 1, 0));
    std::vector<long double> b(n + 1, 0);
    // Zero slope at the centre.
    a[0][0] = 2 * h[0];
    a[0][1] = h[0];
    b[0] = 6 * d[0];
    // Continuous slope at the inner nodes.
    for (std::size_t i = 1; i < n; ++i) {
        a[i][i - 1] = h[i - 1];
        a[i][i] = 2 * (h[i - 1] + h[i]);
        a[i][i + 1] = h[i];
        b[i] = 6 * (d[i] - d[i - 1]);
    }
    // Not-a-knot at the last inner node: the third derivative goes on.
    a[n][n - 2] = -1 / h[n - 2];
    a[n][n - 1] = 1 / h[n - 2] + 1 / h[n - 1];
    a[n][n] = -1 / h[n - 1];
    const std::vector<long double> m = solve(std::move(a), std::move(b));
    for (std::size_t i = 0; i <= n; ++i) second_[i] = static_cast<double>(m[i]);
}

std::size_t ZeroSlopeSpline::piece(double r_mm) const {
    std::size_t i = 0;
    while (i + 2 < radius_mm_.size() && r_mm > radius_mm_[i + 1]) ++i;
    return i;
}

double ZeroSlopeSpline::value(double r_mm) const {
    if (radius_mm_.size() < 2) return value_.empty() ? 0.0 : value_[0];
    const long double r = std::fabs(r_mm);
    const std::size_t i = piece(static_cast<double>(r));
    const long double x0 = radius_mm_[i], x1 = radius_mm_[i + 1], h = x1 - x0;
    const long double a = (x1 - r) / h, b = (r - x0) / h;
    const long double m0 = second_[i], m1 = second_[i + 1];
    return static_cast<double>(a * value_[i] + b * value_[i + 1] +
                               ((a * a * a - a) * m0 + (b * b * b - b) * m1) * h * h / 6);
}

double ZeroSlopeSpline::slope(double r_mm) const {
    if (radius_mm_.size() < 2) return 0.0;
    const long double r = std::fabs(r_mm);
    const std::size_t i = piece(static_cast<double>(r));
    const long double x0 = radius_mm_[i], x1 = radius_mm_[i + 1], h = x1 - x0;
    const long double a = (x1 - r) / h, b = (r - x0) / h;
    const long double m0 = second_[i], m1 = second_[i + 1];
    const long double s = (static_cast<long double>(value_[i + 1]) - value_[i]) / h +
                          ((1 - 3 * a * a) * m0 + (3 * b * b - 1) * m1) * h / 6;
    return static_cast<double>(r_mm < 0 ? -s : s);
}

Surface::Surface(double diameter_mm, double radius_of_curvature_mm, double conic)
    : diameter_mm_(diameter_mm), radius_mm_(radius_of_curvature_mm), conic_(conic) {
    if (!finite_positive(diameter_mm) || !finite_positive(radius_of_curvature_mm) || !std::isfinite(conic))
        throw std::invalid_argument("the mirror needs a positive diameter and radius of curvature");
    const long double edge = diameter_mm / 2.0L;
    if ((1.0L + conic) * edge * edge >= static_cast<long double>(radius_of_curvature_mm) * radius_of_curvature_mm)
        throw std::invalid_argument("the conic does not reach the mirror's edge");
}

namespace {

Surface conic_of(const Run& run) {
    return Surface(run.mirror.diameter, 2.0 * static_cast<double>(run.mirror.focal_length),
                   run.mirror.conic_constant);
}

}  // namespace

Surface::Surface(const Run& reduced) : Surface(conic_of(reduced)) {
    const analysis::Profile profile = analysis::profile_of(reduced);
    const double waves_per_mm = reduced.values.waves_per_mm > 0 ? reduced.values.waves_per_mm : waves_per_mm_5600;
    std::vector<double> height_mm;
    for (double h : profile.height_waves) height_mm.push_back(h / waves_per_mm);
    error_ = ZeroSlopeSpline(profile.radius_mm, std::move(height_mm));
}

Surface::Surface(const analysis::AveragedSet& averaged) : Surface(averaged.run) {}

double Surface::conic_sag_mm(double r_mm) const {
    const long double r = radius_mm_, y = r_mm;
    return static_cast<double>(y * y / (r + std::sqrt(r * r - (1.0L + conic_) * y * y)));
}

double Surface::conic_slope(double r_mm) const {
    const long double y = r_mm;
    const long double z = conic_sag_mm(r_mm);
    return static_cast<double>(y / (radius_mm_ - (1.0L + conic_) * z));
}

double Surface::error_mm(double r_mm) const { return error_.value(r_mm); }
double Surface::error_slope(double r_mm) const { return error_.slope(r_mm); }

}  // namespace knifeedge::optics
