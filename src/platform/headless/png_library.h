// The functions of libpng a picture needs.  The executable loads libpng the
// first time it writes a picture: most runs write none (--help, a session
// without --dump), and a start that maps no libpng and zlib costs less, as
// measured.  The window module, which links libpng, hands its own in.
#pragma once

#include <png.h>

#include <string>

namespace knifeedge {

struct PngLibrary {
    decltype(&png_image_write_to_file) image_write_to_file = nullptr;
    decltype(&png_image_free) image_free = nullptr;
    // The simplified reading functions, for the pictures the camera's
    // reader is given; nullptr where a library hands in only the writer.
    decltype(&png_image_begin_read_from_memory) image_begin_read_from_memory = nullptr;
    decltype(&png_image_finish_read) image_finish_read = nullptr;
};

// The functions of the system's libpng, the one the program was built
// against, loaded once by its file name; nullptr and a one-line reason in
// `error` when it cannot be loaded.
const PngLibrary* loaded_png_library(std::string& error);

}  // namespace knifeedge
