// A picture of the program's own making, grey or RGB bytes row by row,
// as the views draw it and the PNG encoder takes it.
#pragma once

#include <cstdint>
#include <vector>

namespace knifeedge {

struct Picture {
    int width_px = 0, height_px = 0;
    int channels = 1;                 // 1 grey, 3 RGB
    std::vector<std::uint8_t> bytes;  // row by row from the top

    // A size of at least one pixel, one or three channels, and the bytes to fill it.
    bool whole() const {
        return width_px > 0 && height_px > 0 && (channels == 1 || channels == 3) &&
               bytes.size() == static_cast<std::size_t>(width_px) * height_px * channels;
    }
};

}  // namespace knifeedge
