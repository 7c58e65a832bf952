// A whole file the user names, written anew: the text goes to a temporary
// file beside it, which then takes its name by a rename, so that the old
// file stands whole until the new one is complete.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace knifeedge {

// Writes `text` as `path` (a new file made by the umask, or one that replaces
// a regular file); false and a one-line reason when that fails, with the
// temporary file removed and `path` as it was.  A folder, a FIFO or a
// device at `path` is refused.
bool replace_file(const std::filesystem::path& path, std::string_view text, std::string& error);

}  // namespace knifeedge
