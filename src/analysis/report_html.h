// The figuring report as one self-contained HTML page: per mirror its
// figures as inline SVG with text alternatives, the table of the latest
// averaged readings, and a short explanation of each; print CSS for A4
// with a page per mirror.  No script, no request of its own.
#pragma once

#include <string>
#include <vector>

#include "analysis/report.h"

namespace knifeedge::analysis {

std::string report_html(const Report& report);

// The same with each mirror's section ended by the HTML of
// mirror_pictures[i] (the pictures that the analysis does not draw, made by
// a caller over another library); a mirror without one ends as above.
std::string report_html(const Report& report, const std::vector<std::string>& mirror_pictures);

// Its parts, in order: the head, each mirror's section (index: its place in
// the report; `pictures` at its end), and the tail with the explanations.
std::string report_html_head();
std::string mirror_html(const MirrorReport& mirror, std::size_t index, const std::string& pictures = {});
std::string report_html_tail(const Report& report);

}  // namespace knifeedge::analysis
