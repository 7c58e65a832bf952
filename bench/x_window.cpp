// Reading the knifeedge window back through Xlib: find it by name among the
// top-level windows, take its pixels, compare them with the expected frame
// placed and scaled as the window platform places it.
#if KNIFEEDGE_BENCH_WINDOW

#include "x_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/window/sdl_layout.h"

namespace knifeedge::bench {

struct WindowReader::Connection {
    ::Display* x = nullptr;
    Window window = 0;

    // The top-level window of class "knifeedge", or named so (with a problem
    // after the name or without), or 0.  The class is asked first: a title
    // with a problem after the name is UTF-8 text, which XFetchName does not
    // return.
    Window find() {
        Window root = DefaultRootWindow(x), parent = 0, *children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (!XQueryTree(x, root, &root, &parent, &children, &count)) return 0;
        for (unsigned i = 0; i < count && !found; ++i) {
            XClassHint hint{};
            if (XGetClassHint(x, children[i], &hint)) {
                const bool ours = (hint.res_name && std::string(hint.res_name) == "knifeedge") ||
                                  (hint.res_class && std::string(hint.res_class) == "knifeedge");
                if (hint.res_name) XFree(hint.res_name);
                if (hint.res_class) XFree(hint.res_class);
                if (ours) {
                    found = children[i];
                    break;
                }
            }
            char* name = nullptr;
            if (XFetchName(x, children[i], &name) && name) {
                const std::string title = name;
                if (title == "knifeedge" || title.rfind("knifeedge ", 0) == 0) found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
        return found;
    }
};

WindowReader::WindowReader(const std::string& display) : x_(std::make_unique<Connection>()) {
    x_->x = XOpenDisplay(display.c_str());
    // A window that goes away between two requests is no reason to stop.
    XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
}

WindowReader::~WindowReader() {
    if (x_->x) XCloseDisplay(x_->x);
}

bool WindowReader::connected() const { return x_->x != nullptr; }

bool WindowReader::shows(const ExpectedFrame& frame) {
    if (!x_->x) return false;
    // Looked up afresh each time: SDL may replace its first window by one
    // with another visual while it sets up the renderer.
    x_->window = x_->find();
    if (!x_->window) return false;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x_->x, x_->window, &attributes) || attributes.map_state != IsViewable) return false;
    const ScreenRect placed = place_frame(fit_screen_area(attributes.width, attributes.height), frame.height_px);
    if (placed.w <= 0 || placed.h <= 0) return false;
    auto channel = [](unsigned long v, unsigned long mask) {
        if (mask == 0) return 0ul;
        int shift = 0;
        while (((mask >> shift) & 1ul) == 0) ++shift;
        return ((v & mask) >> shift) & 0xFFul;
    };
    auto matches = [&](int first_row, int rows) {
        // Window rows of the centres of screen rows first_row..first_row+rows-1.
        const int top = (2 * first_row + 1) * placed.h / (2 * frame.height_px);
        const int bottom = (2 * (first_row + rows - 1) + 1) * placed.h / (2 * frame.height_px);
        XImage* image = XGetImage(x_->x, x_->window, placed.x, placed.y + top, static_cast<unsigned>(placed.w),
                                  static_cast<unsigned>(bottom - top + 1), AllPlanes, ZPixmap);
        if (!image) return false;
        bool same = true;
        for (int y = first_row; y < first_row + rows && same; ++y) {
            const int wy = (2 * y + 1) * placed.h / (2 * frame.height_px) - top;
            for (int x = 0; x < frame.width_px; ++x) {
                const int wx = (2 * x + 1) * placed.w / (2 * frame.width_px);
                const unsigned long v = XGetPixel(image, wx, wy);
                const std::uint32_t rgb = static_cast<std::uint32_t>(
                    (channel(v, image->red_mask) << 16) | (channel(v, image->green_mask) << 8) |
                    channel(v, image->blue_mask));
                if (rgb != frame.rgb[static_cast<std::size_t>(y) * frame.width_px + x]) {
                    same = false;
                    break;
                }
            }
        }
        XDestroyImage(image);
        return same;
    };
    return matches(frame.probe_row, 1) && matches(0, frame.height_px);
}

}  // namespace knifeedge::bench

#endif
