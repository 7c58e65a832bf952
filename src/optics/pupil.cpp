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
    const int n = s.grid;
    const int first = n / 2 - s.samples_across / 2;
    const double h = 2.0 / s.samples_across;  // one sample in units of the radius
    const double outer = 1.0, inner = s.obstruction;
    pupil.first_row = first;
    pupil.end_row = first + s.samples_across;
    long double amplitude_sum = 0;
    for (int row = first; row < first + s.samples_across; ++row) {
        const long double y = pupil_coordinate(s, row);
        Sample* line = pupil.field.data() + static_cast<std::size_t>(row) * n;
        for (int column = first; column < first + s.samples_across; ++column) {
            const long double x = pupil_coordinate(s, column);
            const double rho = static_cast<double>(std::sqrt(x * x + y * y));
            double a = inside(rho, outer, h);
            if (inner > 0) a -= inside(rho, inner, h);
            if (a <= 0) {
                line[column] = Sample(0, 0);
                continue;
            }
            const long double phase = -2 * std::numbers::pi_v<long double> * wavefront_waves(std::min(rho, 1.0));
            line[column] = Sample(static_cast<float>(a * std::cos(phase)), static_cast<float>(a * std::sin(phase)));
            amplitude_sum += a;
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
