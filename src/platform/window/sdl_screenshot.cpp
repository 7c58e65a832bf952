// F12: the frame into a PNG file of the current directory.
#include "platform/window/sdl_screenshot.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include <png.h>

#include "platform/headless/dump_png.h"

namespace knifeedge {

namespace {

// The module links libpng: its own functions, not a second load.
const PngLibrary linked_png{&png_image_write_to_file, &png_image_free};

}  // namespace

std::string screenshot_name(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[64];
    std::strftime(name, sizeof name, "knifeedge-%Y%m%d-%H%M%S.png", &local);
    return name;
}

void save_screenshot(const Frame& frame) {
    const std::string base = screenshot_name(std::time(nullptr));
    std::string name = base;
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(name, ec) && n < 1000; ++n)
        name = base.substr(0, base.size() - 4) + "-" + std::to_string(n) + ".png";
    std::string error;
    if (write_frame_png(name, frame, linked_png, error))
        std::fprintf(stderr, "knifeedge: screen saved as %s\n", name.c_str());
    else
        std::fprintf(stderr, "knifeedge: the screen could not be saved: %s\n", error.c_str());
}

}  // namespace knifeedge
