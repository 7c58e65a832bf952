// A picture of the program's own making (grey or RGB bytes) as a PNG file
// the user names: made by the umask, encoded by the program's own PNG
// writer (the report's pictures take the same) and put in place through
// replace_file, so that an old file stands whole until the new one is
// complete.
#pragma once

#include <filesystem>
#include <string>

#include "views/picture.h"

namespace knifeedge {

// False and a one-line reason naming the file when it cannot be written;
// a folder, a FIFO or a device at `path` is refused.
bool write_picture_png(const std::filesystem::path& path, const Picture& picture, std::string& error);

}  // namespace knifeedge
