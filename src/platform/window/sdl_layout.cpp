// Window sizes in, the framebuffer's place in the window out.
#include "platform/window/sdl_layout.h"

#include <algorithm>
#include <cmath>

namespace knifeedge {

namespace {

// Room a window manager takes above the client area.
constexpr int title_bar_allowance_px = 48;

}  // namespace

ScreenRect fit_screen_area(int output_w, int output_h) {
    if (output_w <= 0 || output_h <= 0) return {};
    const int factor = std::min(output_w / screen_area_width_px, output_h / screen_area_height_px);
    int w = 0;
    int h = 0;
    if (factor >= 1) {
        w = screen_area_width_px * factor;
        h = screen_area_height_px * factor;
    } else {
        // Smaller than one to one: shrink and keep 4:3, whichever side binds.
        const long double scale = std::min(static_cast<long double>(output_w) / screen_area_width_px,
                                           static_cast<long double>(output_h) / screen_area_height_px);
        w = std::clamp(static_cast<int>(std::lround(screen_area_width_px * scale)), 1, output_w);
        h = std::clamp(static_cast<int>(std::lround(screen_area_height_px * scale)), 1, output_h);
    }
    return {(output_w - w) / 2, (output_h - h) / 2, w, h};
}

ScreenRect place_frame(const ScreenRect& area, int frame_height_px) {
    if (frame_height_px <= 0 || frame_height_px >= screen_area_height_px) return area;
    const long long h = static_cast<long long>(area.h) * frame_height_px / screen_area_height_px;
    const int frame_h = static_cast<int>(h);
    return {area.x, area.y + (area.h - frame_h) / 2, area.w, frame_h};
}

int window_scale_for_desktop(int desktop_w, int desktop_h) {
    const int factor = std::min(desktop_w / screen_area_width_px,
                                (desktop_h - title_bar_allowance_px) / screen_area_height_px);
    return std::max(factor, 1);
}

}  // namespace knifeedge
