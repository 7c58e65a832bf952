// The report page's pictures of what the tester and the sky show: for each
// mirror's latest sitting, the Foucault shadow at each zone's null, a
// Ronchigram either side of the centre of curvature, the star either side
// of focus, and the MTF and encircled energy against the perfect mirror,
// each an inline PNG with its caption and text alternative.
#pragma once

#include <string>
#include <vector>

#include "analysis/report.h"

namespace knifeedge {

// One HTML fragment for each mirror of the report (empty for a mirror
// without a sitting or whose data make no surface), for
// analysis::report_html.
std::vector<std::string> report_pictures(const analysis::Report& report);

}  // namespace knifeedge
