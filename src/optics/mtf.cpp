// PSF in, the modulus of its transform along the two frequency axes out,
// over the zero frequency's value.
#include "optics/mtf.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace knifeedge::optics {

// Interpolates linearly with nu = 1 at the last entry: of five values, nu = 0.6 gives x = 2.4, so
// 0.4 of the way from value[2] to value[3]. A negative or NaN nu gives the first value; past 1 the
// result is 0.
double RadialMtf::at(double nu) const {
    if (value.size() < 2 || !(nu >= 0)) return value.empty() ? 0 : value.front();
    const double x = nu * static_cast<double>(value.size() - 1);
    const std::size_t i = static_cast<std::size_t>(x);
    if (i + 1 >= value.size()) return i + 1 == value.size() && x == static_cast<double>(i) ? value.back() : 0;
    const double t = x - static_cast<double>(i);
    return value[i] + t * (value[i + 1] - value[i]);
}

RadialMtf radial_mtf(Propagation& propagation, const Psf& psf) {
    const int n = propagation.grid();
    if (psf.size != n) throw std::invalid_argument("PSF of another grid size");
    std::vector<Sample>& work = propagation.work();
    // Overwrites the propagation's work grid. The PSF needs no quadrant swap first, as a shift
    // changes only the phase and the modulus is taken.
    for (std::size_t i = 0; i < work.size(); ++i) work[i] = Sample(psf.intensity[i], 0);
    propagation.fft().forward(work);
    const int samples_across = static_cast<int>(std::lround(psf.sample_lambda_n * n));
    // Bins past n / 2 hold negative frequencies, so entries beyond it stay 0.
    const int last = std::min(samples_across, n / 2);
    const double zero = std::abs(work[0]);
    RadialMtf mtf;
    mtf.value.resize(samples_across + 1, 0.0);
    if (!(zero > 0)) return mtf;
    for (int i = 0; i <= last; ++i) {
        const double along_x = std::abs(work[i]);
        const double along_y = std::abs(work[static_cast<std::size_t>(i) * n]);
        mtf.value[i] = (along_x + along_y) / (2 * zero);
    }
    return mtf;
}

}  // namespace knifeedge::optics
