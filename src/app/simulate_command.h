// knifeedge simulate: a test or a sitting of a results file as the tester
// at the centre of curvature, or the sky, would show it.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace knifeedge {

// The usage of the command, as --help prints it.
extern const std::string_view simulate_usage;

// Runs the simulate command on its arguments (those after "simulate");
// returns the exit status: 0, or 2 for a bad argument or results file.
int run_simulate_command(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

}  // namespace knifeedge
