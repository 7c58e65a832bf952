// Zone heights in, the polygon's area-weighted moments out, and from them the
// two RMS figures and the Strehl ratio.  On each straight piece the weighted
// integrands (h r, h^2 r, h r^3, r, r^3, r^5) are polynomials of degree 5 at
// most, which three-point Gauss-Legendre quadrature integrates exactly.
#include "analysis/profile_figures.h"

#include "analysis/test_record.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace knifeedge::analysis {
namespace {

struct Moments {
    double area = 0;      // integral of r dr
    double r2 = 0;        // of r^2 . r dr
    double r4 = 0;        // of r^4 . r dr
    double w = 0;         // of W r dr
    double w2 = 0;        // of W^2 r dr
    double w_r2 = 0;      // of W r^2 . r dr
};

Moments moments_of(const std::vector<double>& radius, const std::vector<double>& wavefront) {
    static constexpr double node[3] = {-0.7745966692414834, 0.0, 0.7745966692414834};
    static constexpr double weight[3] = {5.0 / 9.0, 8.0 / 9.0, 5.0 / 9.0};
    Moments m;
    for (std::size_t i = 1; i < radius.size(); ++i) {
        const double a = radius[i - 1], b = radius[i];
        const double half = (b - a) / 2, mid = (a + b) / 2;
        for (int k = 0; k < 3; ++k) {
            const double t = node[k];
            const double r = mid + half * t;
            const double w = wavefront[i - 1] + (wavefront[i] - wavefront[i - 1]) * (t + 1) / 2;
            const double g = weight[k] * half * r;
            m.area += g;
            m.r2 += g * r * r;
            m.r4 += g * r * r * r * r;
            m.w += g * w;
            m.w2 += g * w * w;
            m.w_r2 += g * w * r * r;
        }
    }
    return m;
}

}  // namespace

Profile profile_of(const Run& run) {
    Profile p;
    p.radius_mm.push_back(0);
    p.height_waves.push_back(0);
    const long double y = run.values.vertical_magnification;
    const int n = zones_of(run);
    for (int i = 1; i <= n; ++i) {
        p.radius_mm.push_back(run.zones.outer_radius[i]);
        p.height_waves.push_back(y != 0 ? static_cast<double>(run.zones.height[i] / y) : 0.0);
    }
    return p;
}

ProfileFigures profile_figures(const Profile& profile) {
    ProfileFigures f;
    std::vector<double> wavefront(profile.height_waves.size());
    for (std::size_t i = 0; i < wavefront.size(); ++i) wavefront[i] = 2 * profile.height_waves[i];
    const auto [low, high] = std::minmax_element(wavefront.begin(), wavefront.end());
    f.pv_wavefront_waves = wavefront.empty() ? 0 : *high - *low;

    const Moments m = moments_of(profile.radius_mm, wavefront);
    if (m.area > 0) {
        // Central moments: variance of W, of r^2 and their covariance.
        const double mean_w = m.w / m.area, mean_r2 = m.r2 / m.area;
        const double var_w = std::max(0.0, m.w2 / m.area - mean_w * mean_w);
        const double var_r2 = m.r4 / m.area - mean_r2 * mean_r2;
        const double cov = m.w_r2 / m.area - mean_w * mean_r2;
        const double focus = var_r2 > 0 ? cov * cov / var_r2 : 0;
        f.rms_wavefront_waves = std::sqrt(var_w);
        f.rms_best_focus_waves = std::sqrt(std::max(0.0, var_w - focus));
    }
    const double phase = 2 * std::numbers::pi * f.rms_best_focus_waves;
    f.strehl = std::exp(-phase * phase);
    f.strehl_marechal = 1 - phase * phase;
    f.rayleigh = f.pv_wavefront_waves <= rayleigh_limit_waves;
    f.marechal = f.rms_best_focus_waves <= marechal_limit_waves;
    return f;
}

std::vector<double> best_focus_heights_waves(const Profile& profile) {
    const Moments m = moments_of(profile.radius_mm, profile.height_waves);
    std::vector<double> heights = profile.height_waves;
    if (!(m.area > 0)) return heights;
    const double mean_h = m.w / m.area, mean_r2 = m.r2 / m.area;
    const double var_r2 = m.r4 / m.area - mean_r2 * mean_r2;
    const double slope = var_r2 > 0 ? (m.w_r2 / m.area - mean_h * mean_r2) / var_r2 : 0;
    for (std::size_t i = 0; i < heights.size(); ++i) {
        const double r = profile.radius_mm[i];
        heights[i] -= mean_h + slope * (r * r - mean_r2);
    }
    return heights;
}

}  // namespace knifeedge::analysis
