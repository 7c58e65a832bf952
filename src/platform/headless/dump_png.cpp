// Frame attributes through the palette into RGB rows, written by libpng.
#include "platform/headless/dump_png.h"

#include "platform/headless/png_library.h"

#include <cstdint>
#include <vector>

#include "screen/palette.h"

namespace knifeedge {

// Looks up the colour of each pixel and hands the finished RGB buffer to libpng's simplified
// writer. The form without a library argument fetches the shared function table and passes it to
// the other form, which needs only the writing and freeing functions set. Failures in either form
// put the path before the reason.
bool write_frame_png(const std::string& path, const Frame& frame, std::string& error) {
    const PngLibrary* png = loaded_png_library(error);
    if (png == nullptr) {
        error = path + ": " + error;
        return false;
    }
    return write_frame_png(path, frame, *png, error);
}

bool write_frame_png(const std::string& path, const Frame& frame, const PngLibrary& png, std::string& error) {
    if (frame.attrs == nullptr || frame.width_px <= 0 || frame.height_px <= 0) {
        error = path + ": there is no screen to write";
        return false;
    }
    const Palette& palette = frame.palette != nullptr ? *frame.palette : default_palette;
    const std::size_t pixels = static_cast<std::size_t>(frame.width_px) * static_cast<std::size_t>(frame.height_px);
    std::vector<std::uint8_t> rgb(pixels * 3);
    for (std::size_t i = 0; i < pixels; ++i) {
        // Only the low four bits choose the colour: an attribute of 0x1E gives entry 14.
        const Rgb6 c = palette[frame.attrs[i] & 0x0F];
        rgb[3 * i] = level_to_8bit(c.r);
        rgb[3 * i + 1] = level_to_8bit(c.g);
        rgb[3 * i + 2] = level_to_8bit(c.b);
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.width_px);
    image.height = static_cast<png_uint_32>(frame.height_px);
    image.format = PNG_FORMAT_RGB;
    // The row stride of 0 stands for rows packed without padding, 3 * width bytes each, which is
    // how `rgb` is filled.
    if (png.image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr) == 0) {
        error = path + ": " + image.message;
        png.image_free(&image);
        return false;
    }
    return true;
}

}  // namespace knifeedge
