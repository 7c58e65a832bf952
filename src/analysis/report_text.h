// The report as plain text: per mirror a line with its data, then one line
// per test and per sitting's average in time order.
#pragma once

#include <string>

#include "analysis/report.h"

namespace knifeedge::analysis {

std::string report_text(const Report& report);

// One mirror's part of it; report_text puts an empty line between two.
std::string mirror_text(const MirrorReport& mirror);

// A number with `decimals` decimals, "." whatever the locale; "-" for none.
std::string fixed_text(std::optional<double> value, int decimals);

// The mirror's data as one line: "D 150 mm, F 1200 mm, b -1, 5 zones to
// 17.31 33.47 48.09 61.83 75 mm".
std::string mirror_line(const Run& mirror);

}  // namespace knifeedge::analysis
