// The radial MTF: |FFT of the PSF|, normalised to 1 at zero frequency,
// along the frequency axis, against nu / nu_cutoff (nu_cutoff = 1 /
// (lambda N)).  For a pupil of n samples across, value i is at nu =
// i / n of the cut-off, for i = 0 ... n (the grid must hold twice the pupil,
// or the transfer function wraps).
#pragma once

#include <vector>

#include "optics/psf.h"

namespace knifeedge::optics {

struct RadialMtf {
    std::vector<double> value;  // at i / (value.size() - 1) of the cut-off
    double at(double nu_over_cutoff) const;  // linear between samples, 0 past the cut-off
};

// One forward FFT of the PSF in the propagation's work grid.  The value at
// each frequency is the mean of the two axes' (which agree for a round
// pupil and a radial wavefront).
RadialMtf radial_mtf(Propagation& propagation, const Psf& psf);

}  // namespace knifeedge::optics
