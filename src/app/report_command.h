// knifeedge report [--json] [-o FILE.html] [--drop FILE:TEST]... [FILE]...
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace knifeedge {

// Runs the report command on its arguments (those after "report"); returns
// the exit status: 0, or 2 for a bad argument or a bad results file.
int run_report_command(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace knifeedge
