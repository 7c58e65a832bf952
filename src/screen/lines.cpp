// Lines, boxes and single points: program coordinates in, through the world
// window, clipped pixels of one attribute out.  The last point follows the
// second point of every line.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "screen/screen.h"
#include "screen/screen_detail.h"

namespace knifeedge {

namespace {

// A style as the 16-bit mask it stands for: -1 is solid; values that do
// not fit in 16 bits are an error.
std::uint16_t style_mask(int style) {
    if (style < -32768 || style > 65535) throw IllegalFunctionCall();
    return static_cast<std::uint16_t>(style & 0xFFFF);
}

// A solid line along a row or a column is its clipped run of pixels: drawn
// here, and true, for such a line; false for any other.
bool straight_run(std::uint8_t* attrs, int width, int height, Pixel from, Pixel to, std::uint8_t value) {
    if (from.x != to.x && from.y != to.y) return false;
    const std::int64_t x0 = detail::larger(detail::smaller(from.x, to.x), 0);
    const std::int64_t x1 = detail::smaller(detail::larger(from.x, to.x), width - 1);
    const std::int64_t y0 = detail::larger(detail::smaller(from.y, to.y), 0);
    const std::int64_t y1 = detail::smaller(detail::larger(from.y, to.y), height - 1);
    if (x0 > x1 || y0 > y1) return true;
    std::uint8_t* pixel = attrs + static_cast<std::size_t>(y0) * width + static_cast<std::size_t>(x0);
    if (y0 == y1) {
        std::memset(pixel, value, static_cast<std::size_t>(x1 - x0 + 1));
    } else {
        for (std::int64_t y = y0; y <= y1; ++y, pixel += width) *pixel = value;
    }
    return true;
}

// A line, a box outline (four styled lines) or a filled box between two
// pixels, clipped to the width x height framebuffer.
void draw_kind(std::uint8_t* attrs, int width, int height, Pixel pa, Pixel pb, std::uint8_t value,
               LineKind kind, std::uint16_t mask) {
    auto styled = [&](Pixel from, Pixel to) {
        // Most lines are solid: every pixel is lit, no mask to look at.
        if (mask == 0xFFFF && straight_run(attrs, width, height, from, to, value)) return;
        if (mask == 0xFFFF) {
            detail::for_each_line_pixel(from, to, width, height, [&](int x, int y, std::int64_t) {
                attrs[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = value;
            });
            return;
        }
        detail::for_each_line_pixel(from, to, width, height, [&](int x, int y, std::int64_t k) {
            if ((mask >> (15 - k % 16)) & 1) attrs[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] = value;
        });
    };
    switch (kind) {
        case LineKind::line:
            styled(pa, pb);
            break;
        case LineKind::box:
            styled(pa, Pixel{pb.x, pa.y});
            styled(Pixel{pa.x, pb.y}, pb);
            styled(pa, Pixel{pa.x, pb.y});
            styled(Pixel{pb.x, pa.y}, pb);
            break;
        case LineKind::filled_box: {
            const std::int64_t x0 = detail::larger(detail::smaller(pa.x, pb.x), 0);
            const std::int64_t x1 = detail::smaller(detail::larger(pa.x, pb.x), width - 1);
            const std::int64_t y0 = detail::larger(detail::smaller(pa.y, pb.y), 0);
            const std::int64_t y1 = detail::smaller(detail::larger(pa.y, pb.y), height - 1);
            for (std::int64_t y = y0; y <= y1 && x0 <= x1; ++y) {
                std::uint8_t* row = attrs + static_cast<std::size_t>(y) * width;
                std::memset(row + x0, value, static_cast<std::size_t>(x1 - x0 + 1));
            }
            break;
        }
    }
}

}  // namespace

void Screen::pixel_line(Pixel a, Pixel b, int attr) {
    const auto value = static_cast<std::uint8_t>(detail::drawing_attr(attr));
    mark_rows(detail::smaller(a.y, b.y), detail::larger(a.y, b.y));
    if (!straight_run(attrs_.data(), width_px, height_px(), a, b, value))
        detail::for_each_line_pixel(a, b, width_px, height_px(), [&](int x, int y, std::int64_t) {
            attrs_[static_cast<std::size_t>(y) * width_px + static_cast<std::size_t>(x)] = value;
        });
    touch();
}

void Screen::draw_line(Point a, Point b, int colour, LineKind kind, int style) {
    const int attr = detail::drawing_colour(colour, foreground_);
    const std::uint16_t mask = style_mask(style);
    const Pixel pa = to_pixel(a);
    const Pixel pb = to_pixel(b);
    mark_rows(detail::smaller(pa.y, pb.y), detail::larger(pa.y, pb.y));
    draw_kind(attrs_.data(), width_px, height_px(), pa, pb, static_cast<std::uint8_t>(attr), kind, mask);
    touch();
    last_pixel_ = pb;
    last_point_ = b;
}

void Screen::draw_line(Point a, Offset b, int colour, LineKind kind, int style) {
    // The offset counts from the first point, which is the last point by now.
    const Point second{static_cast<float>(static_cast<long double>(a.x) + b.dx),
                       static_cast<float>(static_cast<long double>(a.y) + b.dy)};
    draw_line(a, second, colour, kind, style);
}

void Screen::draw_line_to(Point b, int colour, LineKind kind, int style) {
    const int attr = detail::drawing_colour(colour, foreground_);
    const std::uint16_t mask = style_mask(style);
    // From the last pixel itself, wherever the pen or a line left it.
    const Pixel pb = to_pixel(b);
    mark_rows(detail::smaller(last_pixel_.y, pb.y), detail::larger(last_pixel_.y, pb.y));
    draw_kind(attrs_.data(), width_px, height_px(), last_pixel_, pb, static_cast<std::uint8_t>(attr), kind, mask);
    touch();
    last_pixel_ = pb;
    last_point_ = b;
}

void Screen::set_pixel(Point p) {
    const Pixel px = to_pixel(p);
    plot(px, foreground_);
    last_pixel_ = px;
    last_point_ = p;
}

}  // namespace knifeedge
