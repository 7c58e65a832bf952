// Pupil in, PSF out: the field copied into the work grid, its forward FFT
// (the rows of zeros skipped), |.|^2 scaled by the perfect pupil's peak,
// and the quadrants swapped so that the focus is at the grid's centre.
#include "optics/psf.h"

#include <algorithm>
#include <stdexcept>

namespace knifeedge::optics {

Propagation::Propagation(int grid) : fft_(grid), work_(static_cast<std::size_t>(grid) * grid) {}

Psf Propagation::psf(const Pupil& pupil) {
    Psf out;
    psf(pupil, out);
    return out;
}

void Propagation::psf(const Pupil& pupil, Psf& out) {
    const int n = grid();
    if (pupil.sampling.grid != n) throw std::invalid_argument("pupil of another grid size");
    if (!(pupil.amplitude_sum > 0)) throw std::invalid_argument("pupil of no area");
    std::copy(pupil.field.begin(), pupil.field.end(), work_.begin());
    fft_.forward(work_, pupil.first_row, pupil.end_row);
    out.size = n;
    out.sample_lambda_n = static_cast<double>(pupil.sampling.samples_across) / n;
    out.intensity.resize(work_.size());
    const long double scale = 1.0L / (static_cast<long double>(pupil.amplitude_sum) * pupil.amplitude_sum);
    const float s = static_cast<float>(scale);
    for (std::size_t i = 0; i < work_.size(); ++i) out.intensity[i] = std::norm(work_[i]) * s;
    swap_quadrants(out.intensity, n);
    // The light through the pupil is its area; by Parseval the plane holds
    // N^2 times the sum of the squared amplitudes, less than the area by the
    // light the grey edge samples send past the edge of the grid's field.
    out.total = static_cast<double>(static_cast<long double>(n) * n * pupil.area * scale);
}

double strehl_of(const Psf& psf) {
    return psf.intensity.empty() ? 0.0 : *std::max_element(psf.intensity.begin(), psf.intensity.end());
}

}  // namespace knifeedge::optics
