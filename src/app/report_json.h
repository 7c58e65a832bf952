// The figuring report as JSON text, streamed by json_writer.
#pragma once

#include <string>

#include "analysis/report.h"

namespace knifeedge {

std::string report_json(const analysis::Report& report);

}  // namespace knifeedge
