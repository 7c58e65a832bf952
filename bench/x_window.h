// The program's window as a person sees it, for the start-up and idle
// figures: an Xvfb of the benchmark's own (the window tests' XvfbServer),
// the knifeedge window found by its name, and its pixels read back through
// Xlib and compared with a frame of the screen scaled as the window shows it.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "window/x_session.h"

namespace knifeedge::bench {

// What a frame looks like on the desktop: 8-bit red, green and blue per
// pixel, 0xRRGGBB, row by row.
struct ExpectedFrame {
    int width_px = 0;
    int height_px = 0;
    std::vector<std::uint32_t> rgb;
    // A row with many lit pixels: read first, alone, so that a poll costs the
    // X server one row until the frame is likely there.
    int probe_row = 0;
};

// A connection to the X server that reads the window named "knifeedge".
// Xlib stays in x_window.cpp: its macros would clash with the program's names.
class WindowReader {
public:
    explicit WindowReader(const std::string& display);
    ~WindowReader();
    WindowReader(const WindowReader&) = delete;
    WindowReader& operator=(const WindowReader&) = delete;

    bool connected() const;

    // Whether the window is mapped and shows `frame` exactly as the
    // platform scales it: every screen pixel sampled at the centre of its
    // square of window pixels.
    bool shows(const ExpectedFrame& frame);

private:
    struct Connection;
    std::unique_ptr<Connection> x_;
};

}  // namespace knifeedge::bench
