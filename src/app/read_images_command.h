// knifeedge read-images: a series of pictures of the knife-edge shadow,
// each at a known knife position, read into each zone's reading with its
// standard error.
#pragma once

#include <ostream>
#include <string_view>
#include <vector>

namespace knifeedge {

// Runs the command on its arguments (those after "read-images"); returns
// the exit status: 0, or 2 for a bad argument, file or picture, and for
// --keys when a zone has no reading.
int run_read_images_command(const std::vector<std::string_view>& args, std::ostream& out, std::ostream& err);

// The command's --help text.
extern const std::string_view read_images_usage;

}  // namespace knifeedge
