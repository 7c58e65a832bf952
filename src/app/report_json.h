// The figuring report as JSON text, streamed by json_writer.
#pragma once

#include <ostream>
#include <string>

#include "analysis/report.h"

namespace knifeedge {

// Written to `out`; each mirror's text is one job of `run_jobs`.
void write_report_json(const analysis::Report& report, std::ostream& out, const analysis::JobRunner& run_jobs = {});

}  // namespace knifeedge
