// The Strehl ratio from the PSF's peak against the report's (Mahajan's
// exp(-(2 pi rms)^2) over the polygon of the zone heights), for reduced
// runs of a 200 mm f/5 paraboloid whose made-up readings are scaled to
// RMS wavefront errors of 0.01 to 0.07 waves.  Each difference is split
// into the approximation's part (the PSF against Mahajan over the spline's
// own RMS: the same surface) and the surface's part (Mahajan over the
// spline's RMS against the polygon's).  The PSF agrees with Mahajan over
// the same surface within 0.01 up to 0.05 waves and 0.03 up to 0.07, for
// every pattern; with the report's Strehl, over the polygon, so for the
// smooth patterns, whose spline and polygon have nearly the same RMS.  A
// bump or a ripple of the readings from zone to zone bends the spline
// between the zone edges, where the polygon runs straight.
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/profile_figures.h"
#include "analysis/reduced_mirror.h"
#include "optics/star_views.h"
#include "optics/surface.h"

namespace knifeedge::optics {
namespace {

const std::vector<float> radii = {30, 50, 65, 78, 89, 100};
constexpr double R = 2000;  // f = 1000

// Readings that reduce to no error (the paraboloid's own, the source
// moving with the knife), plus pattern times scale, in mm.
knifeedge::Run run_of(const std::vector<double>& pattern, double scale) {
    std::vector<float> readings;
    for (std::size_t i = 0; i < radii.size(); ++i) {
        const double inner = i == 0 ? 0 : radii[i - 1], mean = (inner + radii[i]) / 2;
        readings.push_back(static_cast<float>(mean * mean / (2 * R) + scale * pattern[i]));
    }
    return analysis::test::reduced_mirror(200, 1000, -1, radii, readings, 100);
}

double report_rms(const knifeedge::Run& run) { return analysis::profile_figures(analysis::profile_of(run)).rms_best_focus_waves; }

// The spline's RMS at best focus over the disc, by the midpoint rule in
// rho^2 (equal areas).
double spline_rms(const Surface& surface, const StarOptions& options) {
    const RadialWavefront w = at_best_focus(star_wavefront(star_mirror(surface, options)), 0);
    const int n = 4000;
    double sum = 0, sum2 = 0;
    for (int i = 0; i < n; ++i) {
        const double v = w(std::sqrt((i + 0.5) / n));
        sum += v;
        sum2 += v * v;
    }
    return std::sqrt(std::max(0.0, sum2 / n - (sum / n) * (sum / n)));
}

TEST(StrehlFromThePsf, AgreesWithTheReportsStrehl) {
    // Under-correction and a turned edge (smooth), a raised middle zone
    // and a ripple.
    constexpr std::size_t smooth = 2;
    const std::vector<std::vector<double>> patterns = {
        {0.0, 0.1, 0.25, 0.45, 0.7, 1.0},
        {0, 0, 0, 0, 0.3, 1.0},
        {0, 0.6, 1.0, 0.4, 0, 0},
        {0.5, -0.5, 0.5, -0.5, 0.5, -0.5},
    };
    StarOptions options;
    options.against_target = true;
    options.samples_across = 256;
    options.padding = 2;
    double worst[2][2] = {};  // [against the report, against the spline][up to 0.05, up to 0.07]
    for (std::size_t p = 0; p < patterns.size(); ++p) {
        const double unit = report_rms(run_of(patterns[p], 0.01));
        ASSERT_GT(unit, 0) << p;
        for (double target : {0.01, 0.02, 0.03, 0.04, 0.05, 0.06, 0.07}) {
            // The heights are linear in the readings: scale to the RMS.
            const knifeedge::Run run = run_of(patterns[p], 0.01 * target / unit);
            const analysis::ProfileFigures report = analysis::profile_figures(analysis::profile_of(run));
            ASSERT_NEAR(report.rms_best_focus_waves, target, 0.002) << p;
            const Surface surface(run);
            const double psf_strehl = star_figures(surface, options).strehl;
            const double difference = psf_strehl - report.strehl;
            const double spline = spline_rms(surface, options);
            const double mahajan_spline = std::exp(-std::pow(2 * std::numbers::pi * spline, 2));
            std::printf("pattern %zu rms %.2f: PSF %.4f report %.4f difference %+.4f"
                        " (approximation %+.4f, spline against polygon %+.4f; spline rms %.4f)\n",
                        p, target, psf_strehl, report.strehl, difference, psf_strehl - mahajan_spline,
                        mahajan_spline - report.strehl, spline);
            if (p < smooth) {
                double& w = worst[0][target > 0.05];
                w = std::max(w, std::fabs(difference));
                EXPECT_NEAR(psf_strehl, report.strehl, target <= 0.05 ? 0.01 : 0.03) << p << " " << target;
            }
            if (spline <= 0.07) {
                double& w = worst[1][spline > 0.05];
                w = std::max(w, std::fabs(psf_strehl - mahajan_spline));
                EXPECT_NEAR(psf_strehl, mahajan_spline, spline <= 0.05 ? 0.01 : 0.03) << p << " " << target;
            }
        }
    }
    std::printf("largest difference against the report (smooth patterns): %.4f up to 0.05 waves, %.4f up to 0.07\n",
                worst[0][0], worst[0][1]);
    std::printf("largest difference against Mahajan over the spline: %.4f up to 0.05 waves, %.4f up to 0.07\n",
                worst[1][0], worst[1][1]);
}

}  // namespace
}  // namespace knifeedge::optics
