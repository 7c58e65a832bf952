// The figuring report as one self-contained HTML page: per mirror its
// figures as inline SVG with text alternatives, the table of the latest
// averaged readings, and a short explanation of each; print CSS for A4
// with a page per mirror.  No script, no request of its own.
#pragma once

#include <string>

#include "analysis/report.h"

namespace knifeedge::analysis {

std::string report_html(const Report& report);

// Its parts, in order: the head, each mirror's section (index: its place in
// the report), and the tail with the explanations.
std::string report_html_head();
std::string mirror_html(const MirrorReport& mirror, std::size_t index);
std::string report_html_tail(const Report& report);

}  // namespace knifeedge::analysis
