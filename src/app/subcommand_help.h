// The --help of a subcommand (knifeedge report --help): its own usage on
// standard output and status 0, before its other arguments are looked at,
// so that a wrong one beside --help still shows the usage.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace knifeedge {

// "--help" or "-h" among the subcommand's arguments.
inline bool asks_for_help(const std::vector<std::string_view>& args) {
    for (const std::string_view a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

// Writes `usage` and gives the status of a subcommand that did so.
inline int show_usage(std::string_view usage, std::ostream& out) {
    out << usage;
    return 0;
}

}  // namespace knifeedge
