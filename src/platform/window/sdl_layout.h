// Where the 640 x 480 screen lands in the window: window sizes in output
// pixels in, the rectangle the framebuffer is copied to out.  Whole-factor
// scaling keeps the pixels square and sharp; the rest is letterbox.
#pragma once

namespace knifeedge {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

inline constexpr int screen_area_width_px = 640;
inline constexpr int screen_area_height_px = 480;

// The 640 x 480 area scaled by the largest whole factor >= 1 that fits the
// output and centred in it; an output smaller than 640 x 480 gets the area
// shrunk to fit, aspect kept.  An empty output gives an empty rectangle.
ScreenRect fit_screen_area(int output_w, int output_h);

// A frame of frame_height_px rows (480, or 400 in the text mode) inside the
// area: same scale, centred vertically, so the text mode is letterboxed.
ScreenRect place_frame(const ScreenRect& area, int frame_height_px);

// The whole factor for the first window size: the largest one whose window
// fits the usable desktop, leaving room for the window's title bar; 1 when
// none does.
int window_scale_for_desktop(int desktop_w, int desktop_h);

}  // namespace knifeedge
