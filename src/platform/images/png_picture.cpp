// PNG through libpng's simplified reading functions, from the one libpng
// the program loads (loaded_png_library): the header, the size checked
// against the bound, the rows as 8-bit grey.
#include <png.h>

#include "platform/headless/png_library.h"
#include "platform/images/picture_kinds.h"

namespace knifeedge {

// Decodes a PNG held in memory into one grey byte per pixel, in two libpng steps: the first reads
// the header, the second the rows. The size bound stands between them, so an oversized picture is
// refused before its pixel buffer is allocated. Every refusal returns nullopt with the reason in
// why, and once reading has begun each way out calls image_free.
std::optional<EightBitPicture> decode_png(const unsigned char* bytes, std::size_t size, long long max_pixels,
                                          std::string& why) {
    const PngLibrary* png = loaded_png_library(why);
    if (png == nullptr) return std::nullopt;
    if (png->image_begin_read_from_memory == nullptr || png->image_finish_read == nullptr) {
        why = "no PNG: the system's libpng lacks the simplified read functions";
        return std::nullopt;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png->image_begin_read_from_memory(&image, bytes, size)) {
        why = std::string("not a readable PNG (") + image.message + ")";
        png->image_free(&image);
        return std::nullopt;
    }
    // Widened before the multiplication: 70000 x 70000 would wrap in 32 bits.
    const long long pixels = static_cast<long long>(image.width) * image.height;
    if (pixels > max_pixels || image.width > 20000 || image.height > 20000) {
        why = "a PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
              " px is too large to read; scale it below " + std::to_string(max_pixels / 1'000'000) + " megapixels";
        png->image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_GRAY;
    EightBitPicture picture;
    picture.width_px = static_cast<int>(image.width);
    picture.height_px = static_cast<int>(image.height);
    // The format must be set by now, as PNG_IMAGE_SIZE depends on it. With no background passed
    // below, transparent pixels are composited onto this buffer, so the zeros act as black.
    picture.grey.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png->image_finish_read(&image, nullptr, picture.grey.data(), 0, nullptr)) {
        why = std::string("not a readable PNG (") + image.message + ")";
        png->image_free(&image);
        return std::nullopt;
    }
    png->image_free(&image);
    return picture;
}

}  // namespace knifeedge
