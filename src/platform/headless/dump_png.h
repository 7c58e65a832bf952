// A frame as a PNG picture: every pixel in its palette colour, 8 bits a
// channel.
#pragma once

#include <string>

#include "platform/headless/png_library.h"
#include "screen/platform.h"

namespace knifeedge {

// Writes frame.width_px x frame.height_px RGB pixels through `png`; false
// and a one-line reason in `error` when the file cannot be written.
bool write_frame_png(const std::string& path, const Frame& frame, const PngLibrary& png, std::string& error);

// The same through the system's libpng, loaded for the first picture.
bool write_frame_png(const std::string& path, const Frame& frame, std::string& error);

}  // namespace knifeedge
