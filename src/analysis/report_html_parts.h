// The parts the report's page is made of, each a figure or a table of one
// mirror (index: its place in the report, for the figures' ids): the
// profile, the history and the figures over time (report_figures_html), and
// the Couder criterion, the Millies-Lacroix plot and the readings against
// theory (couder_html).
#pragma once

#include <string>

#include "analysis/report.h"
#include "analysis/surface_map.h"

namespace knifeedge::analysis {

std::string latest_profile_figure(const MirrorReport& m, std::size_t index);
std::string every_test_figure(const MirrorReport& m, std::size_t index);
std::string over_time_figures(const MirrorReport& m, std::size_t index);

// The latest sitting's criterion as a sentence and a table of its zones,
// the plot of its departures against the envelope, and its readings
// against the ideal ones; and every test's verdict as a table.
std::string criterion_section(const MirrorReport& m, std::size_t index);
std::string readings_figure(const MirrorReport& m, std::size_t index);
std::string every_test_criterion_table(const MirrorReport& m);

// The sentence naming the highest and the lowest zone of a sitting.
std::string extremes_sentence(const SittingEntry& s, float target_conic);

// The latest sitting's glass against the target conic at the best focus as
// a false-colour disc (surface_map): the error the caller gives, or, without
// one, the profile's own heights straight between the zones' edges.
std::string surface_map_figure(const MirrorReport& m, std::size_t index, const MapError& error = {});

}  // namespace knifeedge::analysis
