// The star test of a mirror as the views show it: the PSF at best focus,
// the star inside and outside focus, the encircled energy and the MTF,
// each beside a perfect mirror of the same aperture and obstruction, and
// the figures (Strehl from the PSF's peak, the encircled energy at the
// perfect mirror's first three dark rings, the MTF at a quarter, half and
// three quarters of the cut-off).
//
// The surface is taken against the paraboloid of its paraxial radius, or
// against its target conic (against_target).  Best focus is the least-
// squares focus of the wavefront (as the report's RMS takes it); a star's
// defocus is counted from it, in waves P-V, positive outside focus.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "optics/shadowgram.h"
#include "optics/star_wavefront.h"
#include "optics/surface.h"

namespace knifeedge::optics {

struct StarOptions {
    double wavelength_mm = 1 / 1785.714;  // 5600 A
    double obstruction = 0;               // epsilon, the obstruction's diameter over the mirror's
    bool against_target = false;
    int samples_across = 128;  // at least; more when the star's blur needs a wider focal plane
    int padding = 4;           // the grid over the samples: 1 / padding lambda N a sample
    int largest_grid = 0;      // when positive, a smaller padding (2 at least) keeps the grid within it
};

inline constexpr double figure_radii_lambda_n[3] = {1.22, 2.23, 3.24};
inline constexpr double figure_frequencies[3] = {0.25, 0.5, 0.75};

StarMirror star_mirror(const Surface& surface, const StarOptions& options);
// The P-V defocus of a focuser travel in mm (positive outside focus).
double star_defocus_waves(const Surface& surface, const StarOptions& options, double travel_mm);

// The sampling a star of this wavefront needs: the focal plane (samples
// lambda N wide) holds the geometric blur, max |2 dW/drho| lambda N, with
// six lambda N to spare; the bytes its pictures allocate.
struct StarGrid {
    PupilSampling sampling;
    double reach_lambda_n = 0;  // the blur's radius and the margin
    std::size_t bytes = 0;
};
StarGrid star_grid(const RadialWavefront& wavefront, const StarOptions& options);
// Empty when the grid fits in the image limit (max_image_bytes), else the
// line the program prints.
std::string star_grid_refusal(const StarGrid& grid);

struct StarFigures {
    double strehl = 0;                      // the PSF's peak at best focus
    double encircled_energy[3] = {};        // at figure_radii_lambda_n
    double mtf[3] = {};                     // at figure_frequencies
    double perfect_encircled_energy[3] = {};
    double perfect_mtf[3] = {};
    double best_focus_mm = 0;               // from the paraxial focus, positive outside
};

struct StarCurves {
    std::vector<double> radius_lambda_n, encircled_energy, perfect_encircled_energy;
    std::vector<double> nu_over_cutoff, mtf, perfect_mtf;
};

// Each throws std::invalid_argument with the refusal's line for a grid
// past the limit, or for options that make no pupil.
StarFigures star_figures(const Surface& surface, const StarOptions& options);
// Encircled energy out to radius_lambda_n, MTF to the cut-off, `points` each.
StarCurves star_curves(const Surface& surface, const StarOptions& options, double radius_lambda_n = 5,
                       int points = 101);
// The star defocus_waves P-V from best focus (0: the PSF at best focus),
// of the surface or of the perfect mirror, side_px square, grey the
// intensity over its peak.  frame.mm_per_px is the focal plane's.
GreyImage star_image(const Surface& surface, const StarOptions& options, double defocus_waves, int side_px,
                     bool perfect = false);

// The star of one surface at defocus after defocus, as a slider asks for
// them: the wavefront's best focus fitted once, its values kept at each
// radius asked for (the grid's and the pupil's radii come again from one
// defocus to the next), the FFT's plans and work kept for the last grid
// size.  Its pictures are star_image's, value for value.
class StarSeries {
public:
    StarSeries(const Surface& surface, const StarOptions& options);
    ~StarSeries();
    StarSeries(StarSeries&&) noexcept;
    StarSeries& operator=(StarSeries&&) noexcept;

    // Empty when image() draws this defocus, else the line of its refusal.
    std::string refusal(double defocus_waves) const;
    // As star_image; throws std::invalid_argument with the refusal's line.
    GreyImage image(double defocus_waves, int side_px, bool perfect = false);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace knifeedge::optics
