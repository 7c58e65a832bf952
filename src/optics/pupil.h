// The pupil as the FFT sees it: a disc of `samples_across` samples on the
// diameter, optionally with a central obstruction of a fraction epsilon of
// the diameter, centred on a square grid padded with zeros.  Each sample
// holds the amplitude (the fraction of the sample's square inside the
// annulus, so the edge is not a staircase) times exp(-2 pi i W), W the
// wavefront in waves at the sample's normalised radius rho (0 at the
// centre, 1 at the edge).
//
// Sign: W > 0 is a shorter optical path there (the glass standing high);
// with this sign the forward transform's frequency k lands at +k in the
// image plane (X = -L lambda dW/du, L the distance to that plane).
#pragma once

#include <functional>
#include <vector>

#include "optics/fft2d.h"

namespace knifeedge::optics {

// A radial wavefront in waves, of the normalised radius rho in [0, 1].
using RadialWavefront = std::function<double(double rho)>;

struct PupilSampling {
    int samples_across = 256;  // even, at least 2
    int grid = 1024;           // a power of two, at least samples_across
    double obstruction = 0;    // epsilon: the obstruction's diameter over the mirror's, in [0, 1)
};

struct Pupil {
    PupilSampling sampling;
    std::vector<Sample> field;     // grid * grid, row-major
    int first_row = 0, end_row = 0;  // the rows that can be non-zero
    double amplitude_sum = 0;      // sum of the amplitudes: the perfect pupil's field at the focus
    double area = 0;               // sum of the amplitudes' shares: the light the pupil passes
};

// Throws std::invalid_argument for a sampling that is not as above.
Pupil sample_pupil(const PupilSampling& sampling, const RadialWavefront& wavefront_waves);

// Refills the phase of a pupil of the same sampling, without allocating.
void resample_pupil(Pupil& pupil, const RadialWavefront& wavefront_waves);

// The sample (row or column) index j's coordinate in units of the
// mirror's radius: samples are centred, symmetric about the grid's centre.
double pupil_coordinate(const PupilSampling& sampling, int index);

}  // namespace knifeedge::optics
