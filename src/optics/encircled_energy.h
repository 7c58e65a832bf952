// The encircled energy of a PSF: the fraction of the light within a radius
// of the focus, radii in lambda N.  The circle's edge crosses samples, each
// counted by the share of it inside (the signed distance of its centre,
// clamped to one sample), so the curve is smooth in the radius.
#pragma once

#include <vector>

#include "optics/psf.h"

namespace knifeedge::optics {

double encircled_energy(const Psf& psf, double radius_lambda_n);

// One value for each radius; the radii need not be sorted.
std::vector<double> encircled_energy(const Psf& psf, const std::vector<double>& radii_lambda_n);

}  // namespace knifeedge::optics
