// The figuring report as JSON text, written with nlohmann/json.
#pragma once

#include <string>

#include "analysis/report.h"

namespace knifeedge {

std::string report_json(const analysis::Report& report);

}  // namespace knifeedge
