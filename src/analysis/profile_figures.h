// The figures of one reduced profile: the polygonal surface profile of the
// zone heights, its peak to valley on the wavefront, the RMS wavefront error
// against the reference sphere and against the best focus, the Strehl ratio
// and the verdicts against the Rayleigh and Marechal criteria.
#pragma once

#include <vector>

#include "reduction/run_record.h"

namespace knifeedge::analysis {

// The profile as the program draws it: height 0 at the centre and
// height / magnification at each zone's outer radius, straight between.
// Heights are on the glass, in waves of the program's wavelength.
struct Profile {
    std::vector<double> radius_mm;     // 0, then the outer radii
    std::vector<double> height_waves;  // 0, then each zone's height
};

Profile profile_of(const Run& run);

struct ProfileFigures {
    double pv_wavefront_waves = 0;    // twice the surface's peak to valley, unrounded
    double rms_wavefront_waves = 0;   // against the reference sphere: piston removed
    double rms_best_focus_waves = 0;  // piston and the best r^2 term removed
    double strehl = 1;                // exp(-(2 pi rms_best_focus)^2), Mahajan
    double strehl_marechal = 1;       // 1 - (2 pi rms_best_focus)^2
    bool rayleigh = true;             // P-V wavefront <= 1/4 wave
    bool marechal = true;             // rms_best_focus <= 1/14 wave
};

// Area-weighted (r dr) over the disc up to the last radius, with integrals
// exact for the polygon.  A profile of no area gives zero errors.
ProfileFigures profile_figures(const Profile& profile);

// The profile's heights on the glass, in waves, against the target conic at
// the best focus: the area-weighted piston and r^2 term that the best-focus
// RMS removes taken away, at each of the profile's points.
std::vector<double> best_focus_heights_waves(const Profile& profile);

inline constexpr double rayleigh_limit_waves = 0.25;
inline constexpr double marechal_limit_waves = 1.0 / 14.0;

}  // namespace knifeedge::analysis
