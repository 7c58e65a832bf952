// Mirror in, its radial wavefront at the focus out: the exact path over
// the surface and over the reference, their difference in waves, a
// defocus term; and the least-squares focus of a wavefront, by Gauss-
// Legendre quadrature over the annulus.
#include "optics/star_wavefront.h"

#include <cmath>

namespace knifeedge::optics {

namespace {

long double path_mm(long double r, long double z, long double f) {
    return (r * r - 4 * f * z) / (std::sqrt(r * r + (f - z) * (f - z)) + f + z);
}

struct Fit {
    double piston = 0, focus = 0;  // W ~ piston + focus rho^2
};

Fit focus_fit(const RadialWavefront& w, double obstruction) {
    // Sums of t^k and W t^k with t = rho^2, weight rho d rho = dt / 2, by
    // four Gauss-Legendre nodes on each of 256 pieces of [eps^2, 1].
    static constexpr double node[4] = {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563,
                                       0.8611363115940526};
    static constexpr double weight[4] = {0.3478548451374538, 0.6521451548625461, 0.6521451548625461,
                                         0.3478548451374538};
    const long double t0 = static_cast<long double>(obstruction) * obstruction, t1 = 1;
    constexpr int pieces = 256;
    long double s0 = 0, s1 = 0, s2 = 0, sw = 0, swt = 0;
    for (int p = 0; p < pieces; ++p) {
        const long double a = t0 + (t1 - t0) * p / pieces, b = t0 + (t1 - t0) * (p + 1) / pieces;
        for (int k = 0; k < 4; ++k) {
            const long double t = (a + b) / 2 + (b - a) / 2 * node[k];
            const long double g = weight[k] * (b - a) / 2;
            const long double v = w(static_cast<double>(std::sqrt(t)));
            s0 += g;
            s1 += g * t;
            s2 += g * t * t;
            sw += g * v;
            swt += g * v * t;
        }
    }
    const long double det = s0 * s2 - s1 * s1;
    Fit fit;
    if (det > 0) {
        fit.focus = static_cast<double>((s0 * swt - s1 * sw) / det);
        fit.piston = static_cast<double>((sw - fit.focus * s1) / s0);
    }
    return fit;
}

}  // namespace

RadialWavefront star_wavefront(const StarMirror& mirror, double defocus_pv) {
    const long double f = mirror.radius_of_curvature_mm / 2.0L;
    const long double semi = mirror.diameter_mm / 2.0L;
    const long double lambda = mirror.wavelength_mm;
    return [f, semi, lambda, defocus_pv, sag = mirror.sag_mm, reference = mirror.reference_sag_mm](double rho) {
        const long double r = semi * rho;
        const long double z = sag(static_cast<double>(r));
        const long double reference_path =
            reference ? path_mm(r, reference(static_cast<double>(r)), f) : 0.0L;  // the paraboloid's is 0
        const long double w = (reference_path - path_mm(r, z, f)) / lambda;
        return static_cast<double>(w + static_cast<long double>(defocus_pv) * rho * rho);
    };
}

double defocus_pv_waves(const StarMirror& mirror, double travel_mm) {
    const long double n = mirror.radius_of_curvature_mm / (2.0L * mirror.diameter_mm);
    return static_cast<double>(travel_mm / (8 * n * n * mirror.wavelength_mm));
}

double defocus_travel_mm(const StarMirror& mirror, double pv_waves) {
    const long double n = mirror.radius_of_curvature_mm / (2.0L * mirror.diameter_mm);
    return static_cast<double>(pv_waves * 8 * n * n * mirror.wavelength_mm);
}

RadialWavefront at_best_focus(const RadialWavefront& wavefront, double obstruction) {
    const Fit fit = focus_fit(wavefront, obstruction);
    return [wavefront, fit](double rho) {
        return static_cast<double>(wavefront(rho) - fit.piston - static_cast<long double>(fit.focus) * rho * rho);
    };
}

double best_focus_pv_waves(const RadialWavefront& wavefront, double obstruction) {
    return focus_fit(wavefront, obstruction).focus;
}

}  // namespace knifeedge::optics
