// Sampling and wavefront in, the padded grid of the pupil's complex field
// out.  The amplitude of each sample is its square's share of the annulus,
// taken from the distance of its centre to each edge (exact to first order
// in the edge's curvature); the phase is the wavefront at the centre.
#include "optics/pupil.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace knifeedge::optics {

namespace {

void check(const PupilSampling& s) {
    if (s.samples_across < 2 || s.samples_across % 2 != 0) throw std::invalid_argument("pupil samples are not even");
    if (s.grid < s.samples_across || s.grid < 2 || (s.grid & (s.grid - 1)) != 0)
        throw std::invalid_argument("pupil grid is not a power of two that holds the pupil");
    if (!(s.obstruction >= 0 && s.obstruction < 1)) throw std::invalid_argument("obstruction is not in [0, 1)");
}

// The share of a square sample (side h, centred at distance rho from the
// centre) that lies inside radius edge: the signed distance in samples,
// clamped to [0, 1].
double inside(double rho, double edge, double h) { return std::clamp((edge - rho) / h + 0.5, 0.0, 1.0); }

void fill(Pupil& pupil, const RadialWavefront& wavefront_waves) {
    const PupilSampling& s = pupil.sampling;
    const int n = s.grid, half = s.samples_across / 2, centre = n / 2;
    const double h = 2.0 / s.samples_across;  // one sample in units of the radius
    const double outer = 1.0, inner = s.obstruction;
    pupil.first_row = centre - half;
    pupil.end_row = centre + half;
    // The samples stand symmetrically about the centre, (k + 1/2) h from it
    // along each axis: the wavefront is evaluated once for the eight
    // samples of each radius (x, y), (y, x) and their mirror images.
    long double amplitude_sum = 0;
    auto at = [&](int row, int column) -> Sample& {
        return pupil.field[static_cast<std::size_t>(row) * n + column];
    };
    for (int ky = 0; ky < half; ++ky) {
        const long double y = (ky + 0.5L) * h;
        for (int kx = ky; kx < half; ++kx) {
            const long double x = (kx + 0.5L) * h;
            const double rho = static_cast<double>(std::sqrt(x * x + y * y));
            double a = inside(rho, outer, h);
            if (inner > 0) a -= inside(rho, inner, h);
            Sample v(0, 0);
            if (a > 0) {
                const long double phase = -2 * std::numbers::pi_v<long double> * wavefront_waves(std::min(rho, 1.0));
                v = Sample(static_cast<float>(a * std::cos(phase)), static_cast<float>(a * std::sin(phase)));
                amplitude_sum += (kx == ky ? 4.0L : 8.0L) * a;
            }
            for (int row : {centre + ky, centre - 1 - ky})
                for (int column : {centre + kx, centre - 1 - kx}) {
                    at(row, column) = v;
                    at(column, row) = v;
                }
        }
    }
    pupil.amplitude_sum = static_cast<double>(amplitude_sum);
    // The samples' amplitudes are also their shares of the annulus.
    pupil.area = pupil.amplitude_sum;
}

}  // namespace

double pupil_coordinate(const PupilSampling& sampling, int index) {
    const long double h = 2.0L / sampling.samples_across;
    return static_cast<double>((index - sampling.grid / 2 + 0.5L) * h);
}

Pupil sample_pupil(const PupilSampling& sampling, const RadialWavefront& wavefront_waves) {
    check(sampling);
    Pupil pupil;
    pupil.sampling = sampling;
    pupil.field.assign(static_cast<std::size_t>(sampling.grid) * sampling.grid, Sample(0, 0));
    fill(pupil, wavefront_waves);
    return pupil;
}

void resample_pupil(Pupil& pupil, const RadialWavefront& wavefront_waves) { fill(pupil, wavefront_waves); }

}  // namespace knifeedge::optics
