// A picture of the program's own making (grey or RGB bytes) as a PNG file
// the user names: made by the umask, written beside the target under a
// temporary name by the platform's libpng and renamed over it, so that an
// old file stands whole until the new one is complete.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace knifeedge {

struct Picture {
    int width_px = 0, height_px = 0;
    int channels = 1;                 // 1 grey, 3 RGB
    std::vector<std::uint8_t> bytes;  // row by row from the top
};

// False and a one-line reason naming the file when it cannot be written;
// a folder, a FIFO or a device at `path` is refused.
bool write_picture_png(const std::filesystem::path& path, const Picture& picture, std::string& error);

// The picture as the bytes of a PNG file; false and a one-line reason when
// libpng cannot make it.
bool png_bytes(const Picture& picture, std::string& bytes, std::string& error);

}  // namespace knifeedge
