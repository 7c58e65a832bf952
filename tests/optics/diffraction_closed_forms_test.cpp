// The FFT's star against the closed forms of a perfect mirror: the Airy
// pattern's encircled energy and first dark ring, the diffraction-limited
// MTF, the obstructed Airy pattern (epsilon = 0.33), and the Strehl ratio
// of a pure defocus.  Expected values are computed here from Bessel
// functions, independently of the library.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "optics/encircled_energy.h"
#include "optics/mtf.h"
#include "optics/psf.h"
#include "optics/pupil.h"

namespace knifeedge::optics {
namespace {

constexpr double pi = std::numbers::pi;

double j0(double x) { return std::cyl_bessel_j(0.0, x); }
double j1(double x) { return std::cyl_bessel_j(1.0, x); }

// 2 J1(v) / v, 1 at v = 0.
double airy_amplitude(double v) { return v == 0 ? 1.0 : 2 * j1(v) / v; }

// The obstructed Airy pattern, 1 at the centre: v = pi r / (lambda N).
double obstructed_psf(double v, double e) {
    const double a = airy_amplitude(v) - e * e * airy_amplitude(e * v);
    return a * a / ((1 - e * e) * (1 - e * e));
}

// Its encircled energy (Mahajan's form):
// [1 - J0(v)^2 - J1(v)^2 + e^2 (1 - J0(ev)^2 - J1(ev)^2)
//  - 4 e int_0^v J1(t) J1(e t) / t dt] / (1 - e^2).
double obstructed_ee(double v, double e) {
    const int steps = 20000;
    double integral = 0;  // Simpson's rule; the integrand -> e t / 4 at 0
    for (int i = 0; i <= steps; ++i) {
        const double t = v * i / steps;
        const double f = t == 0 ? 0 : j1(t) * j1(e * t) / t;
        integral += f * (i == 0 || i == steps ? 1 : (i % 2 ? 4 : 2));
    }
    integral *= v / steps / 3;
    const double outer = 1 - j0(v) * j0(v) - j1(v) * j1(v);
    const double inner = 1 - j0(e * v) * j0(e * v) - j1(e * v) * j1(e * v);
    return (outer + e * e * inner - 4 * e * integral) / (1 - e * e);
}

double diffraction_mtf(double nu) { return 2 / pi * (std::acos(nu) - nu * std::sqrt(1 - nu * nu)); }

Psf psf_of(const PupilSampling& sampling, const RadialWavefront& w) {
    Propagation propagation(sampling.grid);
    return propagation.psf(sample_pupil(sampling, w));
}

const RadialWavefront flat = [](double) { return 0.0; };

// The PSF at sample (dx, dy) from the focus.
double psf_at(const Psf& psf, int dx, int dy) {
    return psf.intensity[static_cast<std::size_t>(psf.size / 2 + dy) * psf.size + psf.size / 2 + dx];
}

TEST(PerfectMirror, EncircledEnergyAtTheFirstThreeDarkRings) {
    const Psf psf = psf_of({256, 1024, 0}, flat);
    EXPECT_NEAR(strehl_of(psf), 1.0, 1e-6);
    struct Case {
        double radius_lambda_n, percent;
    };
    for (const Case c : {Case{1.22, 83.8}, Case{2.23, 91.0}, Case{3.24, 93.8}}) {
        const double v = pi * c.radius_lambda_n;
        const double closed = 1 - j0(v) * j0(v) - j1(v) * j1(v);
        const double ee = encircled_energy(psf, c.radius_lambda_n);
        EXPECT_NEAR(ee, closed, 0.003) << c.radius_lambda_n;
        EXPECT_NEAR(100 * ee, c.percent, 0.3) << c.radius_lambda_n;
    }
    EXPECT_NEAR(encircled_energy(psf, 100.0), 1.0, 0.003);
}

TEST(PerfectMirror, FirstDarkRingAt122LambdaN) {
    const Psf psf = psf_of({256, 2048, 0}, flat);
    const float* row = psf.intensity.data() + static_cast<std::size_t>(psf.size / 2) * psf.size + psf.size / 2;
    // The first minimum along the row, then the zero of the field's
    // amplitude (+sqrt I before it, -sqrt I after it) between the two
    // samples around it, linearly.
    int i = 1;
    while (row[i + 1] < row[i]) ++i;
    const int before = row[i - 1] < row[i + 1] ? i - 1 : i;
    const double a = std::sqrt(row[before]), b = -std::sqrt(row[before + 1]);
    const double minimum = (before + a / (a - b)) * psf.sample_lambda_n;
    const double exact = 3.8317059702075125 / pi;  // the first zero of J1, over pi
    EXPECT_NEAR(minimum, exact, 0.01 * exact);
    EXPECT_NEAR(minimum, 1.22, 0.01 * 1.22);
}

TEST(PerfectMirror, MtfIsTheDiffractionLimit) {
    Propagation propagation(1024);
    const Psf psf = propagation.psf(sample_pupil({256, 1024, 0}, flat));
    const RadialMtf mtf = radial_mtf(propagation, psf);
    ASSERT_EQ(mtf.value.size(), 257u);
    double worst = 0;
    for (int i = 0; i <= 256; ++i) {
        const double nu = i / 256.0;
        worst = std::max(worst, std::abs(mtf.value[i] - diffraction_mtf(nu)));
    }
    EXPECT_LT(worst, 0.01);
    for (double nu : {0.25, 0.5, 0.75}) EXPECT_NEAR(mtf.at(nu), diffraction_mtf(nu), 0.01) << nu;
    EXPECT_EQ(mtf.at(1.2), 0.0);
}

TEST(ObstructedMirror, FollowsTheObstructedAiryPattern) {
    const double e = 0.33;
    const Psf psf = psf_of({256, 1024, e}, flat);
    EXPECT_NEAR(strehl_of(psf), 1.0, 1e-6);
    // The pattern, against the closed form out to the fourth ring, along
    // the row, the column and the diagonal.
    for (int i = 0; i <= 16; ++i) {
        const double r = i * psf.sample_lambda_n;
        EXPECT_NEAR(psf_at(psf, i, 0), obstructed_psf(pi * r, e), 0.001) << r;
        EXPECT_NEAR(psf_at(psf, 0, -i), obstructed_psf(pi * r, e), 0.001) << r;
        EXPECT_NEAR(psf_at(psf, i, i), obstructed_psf(pi * r * std::sqrt(2.0), e), 0.001) << r;
    }
    for (double r : {0.5, 1.0, 1.22, 1.6, 2.23, 3.24, 5.0}) {
        EXPECT_NEAR(encircled_energy(psf, r), obstructed_ee(pi * r, e), 0.003) << r;
    }
}

TEST(DefocusedMirror, QuarterWaveStrehlIsSincSquared) {
    // W = W_pv rho^2: S = |int_0^1 exp(2 pi i W_pv t) dt|^2 with t = rho^2,
    // = sinc^2(pi W_pv) = (sin(pi/4) / (pi/4))^2 = 0.8106 for W_pv = 1/4.
    const double closed = std::pow(std::sin(pi / 4) / (pi / 4), 2);
    ASSERT_NEAR(closed, 0.811, 0.0005);
    for (double sign : {1.0, -1.0}) {
        const Psf psf = psf_of({256, 1024, 0}, [sign](double rho) { return sign * 0.25 * rho * rho; });
        EXPECT_NEAR(strehl_of(psf), closed, 0.005) << sign;
    }
}

}  // namespace
}  // namespace knifeedge::optics
