// The report page's pictures of what the tester and the sky show: for each
// mirror's latest sitting, the Foucault shadow at each zone's null, a
// Ronchigram either side of the centre of curvature, the star either side
// of focus, and the MTF and encircled energy against the perfect mirror,
// each an inline PNG with its caption and text alternative.
#pragma once

#include <string>

#include "analysis/report.h"

namespace knifeedge {

// The HTML that ends the mirror's section of the page (analysis::
// mirror_html); empty for a mirror without a sitting or whose data make no
// surface.
std::string mirror_pictures(const analysis::MirrorReport& mirror);

}  // namespace knifeedge
