// PNG through libpng's simplified reading functions, loaded with dlopen by
// the file name of the libpng the program was built against: the header,
// the size checked against the bound, the rows as 8-bit grey.
#include <dlfcn.h>
#include <png.h>

#include "platform/images/picture_kinds.h"

#define KNIFEEDGE_STRING(x) #x
#define KNIFEEDGE_VALUE(x) KNIFEEDGE_STRING(x)

namespace knifeedge {

namespace {

constexpr const char* library_file =
    "libpng" KNIFEEDGE_VALUE(PNG_LIBPNG_VER_MAJOR) KNIFEEDGE_VALUE(PNG_LIBPNG_VER_MINOR) ".so." KNIFEEDGE_VALUE(
        PNG_LIBPNG_VER_SONUM);

struct PngReader {
    decltype(&png_image_begin_read_from_memory) begin_read = nullptr;
    decltype(&png_image_finish_read) finish_read = nullptr;
    decltype(&png_image_free) free = nullptr;
    std::string error;
};

const PngReader& loaded_reader() {
    static const PngReader reader = [] {
        PngReader r;
        // Never closed: the functions stay valid for the whole run.
        void* handle = dlopen(library_file, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* reason = dlerror();
            r.error = std::string("no PNG without ") + library_file + " (" + (reason ? reason : "not found") + ")";
            return r;
        }
        r.begin_read = reinterpret_cast<decltype(r.begin_read)>(dlsym(handle, "png_image_begin_read_from_memory"));
        r.finish_read = reinterpret_cast<decltype(r.finish_read)>(dlsym(handle, "png_image_finish_read"));
        r.free = reinterpret_cast<decltype(r.free)>(dlsym(handle, "png_image_free"));
        if (!r.begin_read || !r.finish_read || !r.free)
            r.error = std::string(library_file) + " lacks the simplified read functions";
        return r;
    }();
    return reader;
}

}  // namespace

std::optional<EightBitPicture> decode_png(const unsigned char* bytes, std::size_t size, long long max_pixels,
                                          std::string& why) {
    const PngReader& png = loaded_reader();
    if (!png.error.empty()) {
        why = png.error;
        return std::nullopt;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png.begin_read(&image, bytes, size)) {
        why = std::string("not a readable PNG (") + image.message + ")";
        png.free(&image);
        return std::nullopt;
    }
    const long long pixels = static_cast<long long>(image.width) * image.height;
    if (pixels > max_pixels || image.width > 20000 || image.height > 20000) {
        why = "a PNG of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
              " px is too large to read; scale it below " + std::to_string(max_pixels / 1'000'000) + " megapixels";
        png.free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_GRAY;
    EightBitPicture picture;
    picture.width_px = static_cast<int>(image.width);
    picture.height_px = static_cast<int>(image.height);
    picture.grey.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png.finish_read(&image, nullptr, picture.grey.data(), 0, nullptr)) {
        why = std::string("not a readable PNG (") + image.message + ")";
        png.free(&image);
        return std::nullopt;
    }
    png.free(&image);
    return picture;
}

}  // namespace knifeedge
