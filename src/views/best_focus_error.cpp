// The spline's pieces in; the area-weighted moments of its error (e r, e r^3)
// and of the disc (r, r^3, r^5) out, and from them the least-squares piston
// and r^2 term.  On each piece the error is a cubic in r, so the integrands
// are polynomials of degree 6 at most, which four-point Gauss-Legendre
// quadrature integrates exactly.
#include "views/best_focus_error.h"

namespace knifeedge {

BestFocusError::BestFocusError(const optics::Surface& surface) : surface_(surface) {
    static constexpr double node[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                       0.8611363115940526};
    static constexpr double weight[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                         0.3478548451374538};
    const std::vector<double>& edges = surface_.error_spline().nodes_mm();
    long double area = 0, r2 = 0, r4 = 0, e = 0, e_r2 = 0;
    for (std::size_t i = 1; i < edges.size(); ++i) {
        const long double half = (static_cast<long double>(edges[i]) - edges[i - 1]) / 2;
        const long double mid = (static_cast<long double>(edges[i]) + edges[i - 1]) / 2;
        for (int k = 0; k < 4; ++k) {
            const long double r = mid + half * node[k];
            const long double g = weight[k] * half * r;
            const long double w = surface_.error_mm(static_cast<double>(r));
            area += g;
            r2 += g * r * r;
            r4 += g * r * r * r * r;
            e += g * w;
            e_r2 += g * w * r * r;
        }
    }
    if (!(area > 0)) return;
    const long double mean_e = e / area, mean_r2 = r2 / area;
    const long double var_r2 = r4 / area - mean_r2 * mean_r2;
    const long double focus = var_r2 > 0 ? (e_r2 / area - mean_e * mean_r2) / var_r2 : 0;
    piston_mm_ = static_cast<double>(mean_e);
    focus_per_mm_ = static_cast<double>(focus);
    mean_r2_mm2_ = static_cast<double>(mean_r2);
}

double BestFocusError::nm(double radius_mm) const {
    const long double r = radius_mm;
    return static_cast<double>(
        (surface_.error_mm(radius_mm) - piston_mm_ - focus_per_mm_ * (r * r - mean_r2_mm2_)) * 1e6L);
}

}  // namespace knifeedge
