// The Couder mask of a session's zones as the tester sees it: for each zone
// two openings, left and right of the centre along the cut, each the ring
// between the zone's inner and outer radius within a sector about the cut.
// Geometry to draw over a shadowgram, and the knife's offset at which a
// zone's two openings are equally bright.
#pragma once

#include <vector>

#include "optics/shadowgram.h"
#include "reduction/run_record.h"

namespace knifeedge::optics {

struct ZoneOpenings {
    int zone = 0;  // from 1
    double inner_mm = 0, outer_mm = 0, mean_mm = 0;
};

struct CouderMask {
    std::vector<ZoneOpenings> zones;
    double half_angle_rad = 0.5235987755982988;  // each opening spans +-30 degrees about the cut

    // The zone whose opening holds the mirror's point, or 0.
    int zone_at(double x_mm, double y_mm) const;
};

// The run's zones: inner radius the last zone's outer (0 for zone 1), and
// the reduction's mean radius.
CouderMask couder_mask(const Run& run);

// The mean grey of each of the zone's openings in the shadowgram of a
// knife at `tester` and `knife` (the left opening, x < 0, first), over a
// polar grid of samples.
struct OpeningBrightness {
    double left = 0, right = 0;
};
OpeningBrightness opening_brightness(const Surface& mirror, const Tester& tester, const Knife& knife,
                                     const ZoneOpenings& zone, double half_angle_rad, int radial_samples = 64,
                                     int angular_samples = 8);

// The stage's offset, within `from_mm`..`to_mm`, at which the zone's two
// openings are equally bright, found by bisection to 1e-7 mm; NaN when they
// are not equally bright at one end and unequal the other way at the other.
double balanced_offset_mm(const Surface& mirror, Tester tester, const Knife& knife, const ZoneOpenings& zone,
                          double half_angle_rad, double from_mm, double to_mm);

}  // namespace knifeedge::optics
