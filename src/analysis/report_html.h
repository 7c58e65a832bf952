// The figuring report as one self-contained HTML page: per mirror its
// figures as inline SVG with text alternatives, the table of the latest
// averaged readings, and a short explanation of each; print CSS for A4
// with a page per mirror.  No script, no request of its own.
#pragma once

#include <string>
#include <vector>

#include "analysis/report.h"
#include "analysis/surface_map.h"

namespace knifeedge::analysis {

std::string report_html(const Report& report);

// What a caller over other libraries adds to a mirror's section: the HTML
// of the pictures that the analysis does not draw, at the section's end,
// and the latest sitting's error on the glass that the surface map draws.
// Without the error the map draws the profile's heights straight between
// the zones' edges; without pictures the section ends as it would.
struct MirrorAdditions {
    std::string pictures;
    MapError map_error;
};

// The same with each mirror's section made with additions[i]; a mirror
// without one is made as above.
std::string report_html(const Report& report, const std::vector<MirrorAdditions>& additions);

// Its parts, in order: the head, each mirror's section (index: its place in
// the report), and the tail with the explanations.
std::string report_html_head();
std::string mirror_html(const MirrorReport& mirror, std::size_t index, const MirrorAdditions& additions = {});
std::string report_html_tail(const Report& report);

}  // namespace knifeedge::analysis
