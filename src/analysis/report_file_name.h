// The name a report's page is saved under: the mirror and the day,
// "knifeedge-report-D150-F1200-2026-12-31.html", of characters that every
// file system takes (letters, digits, "-", "_" and ".").
#pragma once

#include <string>
#include <string_view>

#include "analysis/report.h"

namespace knifeedge::analysis {

// `date` as the caller's clock gives it (YYYY-MM-DD); the mirror is the one
// tested last, and "-and-N-more" counts the others.
std::string report_file_name(const Report& report, std::string_view date);

}  // namespace knifeedge::analysis
