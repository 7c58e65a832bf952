// dlopen of the libpng the program was built against, by its file name
// (libpng16.so.16 for libpng 1.6), and the functions a picture needs.
#include "platform/headless/png_library.h"

#include <dlfcn.h>

#include <mutex>

// Opens libpng at run time and gathers its functions in a table, built on the first request and
// shared by later ones. The file name is put together from the version macros of the headers, so
// that the library fits the structures compiled in. A failure is kept too: later requests get the
// same reason without another try.
#define KNIFEEDGE_STRING(x) #x
// The second step is needed because # quotes its argument unexpanded; here the version macro
// becomes its number first.
#define KNIFEEDGE_VALUE(x) KNIFEEDGE_STRING(x)

namespace knifeedge {

namespace {

constexpr const char* library_file =
    "libpng" KNIFEEDGE_VALUE(PNG_LIBPNG_VER_MAJOR) KNIFEEDGE_VALUE(PNG_LIBPNG_VER_MINOR) ".so." KNIFEEDGE_VALUE(
        PNG_LIBPNG_VER_SONUM);

struct Loaded {
    PngLibrary functions;
    std::string error;
};

Loaded load() {
    Loaded loaded;
    // Never closed: the functions stay valid for the whole run.
    void* handle = dlopen(library_file, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Asked once and kept, as dlerror forgets its message when called; it may also give null,
        // which a string cannot be built from.
        const char* reason = dlerror();
        loaded.error = std::string("no picture without ") + library_file + " (" + (reason ? reason : "not found") + ")";
        return loaded;
    }
    loaded.functions.image_write_to_file =
        reinterpret_cast<decltype(&png_image_write_to_file)>(dlsym(handle, "png_image_write_to_file"));
    loaded.functions.image_free = reinterpret_cast<decltype(&png_image_free)>(dlsym(handle, "png_image_free"));
    loaded.functions.image_begin_read_from_memory = reinterpret_cast<decltype(&png_image_begin_read_from_memory)>(
        dlsym(handle, "png_image_begin_read_from_memory"));
    loaded.functions.image_finish_read =
        reinterpret_cast<decltype(&png_image_finish_read)>(dlsym(handle, "png_image_finish_read"));
    // Only the writing pair is required; the reading pair may stay null.
    if (loaded.functions.image_write_to_file == nullptr || loaded.functions.image_free == nullptr)
        loaded.error = std::string("no picture: ") + library_file + " lacks the simplified write functions";
    return loaded;
}

}  // namespace

const PngLibrary* loaded_png_library(std::string& error) {
    static const Loaded loaded = load();
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

}  // namespace knifeedge
