// Propagation from the pupil to the focal plane: the zero-padded forward
// FFT of the pupil's field, |.|^2, the zero moved to the grid's centre.
//
// Sampling: for a pupil of n samples across on a grid of size N, one
// sample of the focal plane is n / N of lambda N (N the focal ratio f/D):
// 0.25 lambda N for 256 samples on 1024.  The whole plane spans n lambda N.
//
// Normalisation: the perfect pupil of the same amplitude (aperture and
// obstruction) peaks at 1 at the centre, so that the peak of any PSF is
// its Strehl ratio.
#pragma once

#include <vector>

#include "optics/fft2d.h"
#include "optics/pupil.h"

namespace knifeedge::optics {

struct Psf {
    int size = 0;                  // the grid's side
    double sample_lambda_n = 0;    // one sample in lambda N
    std::vector<float> intensity;  // size * size, the focus at (size / 2, size / 2)
    double total = 0;              // the light through the pupil, on the intensity's scale
};

// A forward transform and a work grid for pupils of one grid size.
class Propagation {
public:
    explicit Propagation(int grid);
    int grid() const { return fft_.size(); }
    Fft2d& fft() { return fft_; }
    std::vector<Sample>& work() { return work_; }

    // One forward FFT of the pupil's rows that can be non-zero.  Throws
    // std::invalid_argument for a pupil of another grid size or no area.
    Psf psf(const Pupil& pupil);
    void psf(const Pupil& pupil, Psf& out);  // reusing out's storage

private:
    Fft2d fft_;
    std::vector<Sample> work_;
};

// The PSF's peak against the perfect pupil's, the Strehl ratio.
double strehl_of(const Psf& psf);

}  // namespace knifeedge::optics
