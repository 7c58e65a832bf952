// A surface's error on the glass against its target conic at the best
// focus: the spline's error less the piston and the r^2 term that fit it
// best over the disc's area (weight r dr, from the centre to the spline's
// last node, the last zone's outer edge), as the report's best-focus RMS
// removes them from the profile; in nanometres, glass high positive.
#pragma once

#include "optics/surface.h"

namespace knifeedge {

class BestFocusError {
public:
    explicit BestFocusError(const optics::Surface& surface);

    double nm(double radius_mm) const;
    double piston_mm() const { return piston_mm_; }  // the error's mean over the area
    double focus_per_mm() const { return focus_per_mm_; }  // the r^2 term's factor, mm of error per mm^2
    double mean_r2_mm2() const { return mean_r2_mm2_; }  // the mean of r^2 over the area

private:
    optics::Surface surface_;
    double piston_mm_ = 0, focus_per_mm_ = 0, mean_r2_mm2_ = 0;
};

}  // namespace knifeedge
