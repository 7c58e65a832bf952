// The pictures of a series and their discs in, the knife's direction out.
// The knife darkens the disc on one side of its edge: the disc's first
// angular harmonic of brightness points along the cut, to the lit side.
// Its direction flips as the knife passes each null, so the series is
// summed on the doubled angle, each picture weighted by the strength of its
// shadow.
#pragma once

#include <vector>

#include "imaging/disc_finder.h"
#include "imaging/grey_image.h"

namespace knifeedge::imaging {

struct Harmonic {
    double x = 0, y = 0;  // mean of brightness * (cos, sin) of the angle, over the mean brightness
};

// The first angular harmonic of brightness inside 0.95 of the disc.
Harmonic shadow_harmonic(const GreyImage& image, const Disc& disc);

// The cut's direction from the picture's +x, in radians, in (-pi/2, pi/2]:
// 0 for a vertical knife.
double cut_angle_from_shadows(const std::vector<Harmonic>& harmonics);

}  // namespace knifeedge::imaging
