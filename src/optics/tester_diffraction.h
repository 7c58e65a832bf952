// The tester at the centre of curvature in the diffraction model: the
// mirror's field with the round-trip path, Fourier-transformed to the
// knife plane, cut by the knife's half-plane or the Ronchi grating,
// transformed back to the mirror's image and |.|^2, summed over the
// points of the source.  The same stage, knife and grating as the
// geometric tester (tester.h), the same image frame (shadowgram.h).
//
// The knife and the grating vary along x only, so the transform along y
// and its inverse cancel: each row of the mirror's field is transformed
// along x, masked and transformed back on its own (the two-dimensional
// FFT, mask and inverse FFT, without its column passes).
//
// Path: the source and the knife stand on the axis at L = R + d from the
// vertex; the light from the source to the mirror's point P and back to
// the source's place has the path 2 |S - P|, its phase taken against the
// sphere of radius L about the knife (2 |S - P| - 2 L).  A source point
// displaced by s along x images displaced by -s (the mirror images its
// centre of curvature onto itself, reversed), which for the knife is the
// knife displaced by +s: the field in the knife plane is computed once
// and masked once for each source point.
//
// A Couder mask before the mirror, when given, stops the mirror's field
// outside its windows before the first transform: the knife then sees only
// the light of the windows, as a mask of card held against the glass lets
// through.
#pragma once

#include <string>

#include "optics/shadowgram.h"
#include "optics/tester.h"

namespace knifeedge::optics {

struct CouderMask;

struct DiffractionOptions {
    double wavelength_mm = 1 / 1785.714;  // 5600 A
    int source_points = 0;                // across the source's width; 0: one per knife-plane sample, 1 to 32
    // The transform's length over the mirror's samples, at least 2: the
    // transform is periodic, and each row's light that the knife sends
    // past the mirror's image meets its neighbours' images that many
    // diameters away.
    int padding = 2;
    // A mask before the mirror: the field passes only within its openings
    // (CouderMask::zone_at), each sample by the share of its square that
    // is open.  None when null; the caller keeps it alive for the call.
    const CouderMask* mask = nullptr;
};

// The mirror's samples across its diameter and the transform's length for
// an image of `side_px` pixels across the mirror: at least side_px, and
// enough that the knife plane's field (lambda L samples / D wide) holds
// every ray the geometric tester traces there with a margin of ten Airy
// radii.  A multiple of side_px, so that the image is a mean of whole
// samples.
struct DiffractionGrid {
    int samples_across = 0;
    int transform = 0;           // a power of two, at least padding times samples_across
    double knife_sample_mm = 0;  // one sample of the knife plane
    std::size_t bytes = 0;       // what the picture allocates
};

DiffractionGrid diffraction_grid(const Surface& mirror, const Tester& tester, double wavelength_mm, int side_px,
                                 int padding = 2);

// Empty when the grid fits in the image limit (max_image_bytes), else the
// line the program prints.
std::string diffraction_grid_refusal(const DiffractionGrid& grid);

// Throws std::invalid_argument for an image that does not fit or a grid
// past the limit (see diffraction_grid_refusal), or a grating of no period.
GreyImage diffraction_foucault_image(const Surface& mirror, const Tester& tester, const Knife& knife, int width_px,
                                     int height_px, const DiffractionOptions& options = {});
GreyImage diffraction_ronchi_image(const Surface& mirror, const Tester& tester, const Grating& grating, int width_px,
                                   int height_px, const DiffractionOptions& options = {});

}  // namespace knifeedge::optics
