// The value of an option that takes one (--mirror FILE): the argument
// after it, which must be there and not empty, and the option given once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace knifeedge {

// Puts args[i + 1] into `slot` and moves i onto it; false with a one-line
// `error` when args[i] was given before or has no value.
inline bool take_option_value(const std::vector<std::string_view>& args, std::size_t& i,
                              std::optional<std::string>& slot, std::string& error) {
    if (slot) {
        error = std::string(args[i]) + " is given twice";
        return false;
    }
    if (i + 1 >= args.size() || args[i + 1].empty()) {
        error = std::string(args[i]) + " needs a value";
        return false;
    }
    slot = std::string(args[++i]);
    return true;
}

}  // namespace knifeedge
