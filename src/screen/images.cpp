// Copying a rectangle of pixel attributes out of the framebuffer into an
// Image, and combining an Image back into it with one of five actions.
#include <algorithm>
#include <cstdint>

#include "screen/screen.h"

namespace knifeedge {

Image Screen::grab_image(Point a, Point b) {
    const Pixel pa = to_pixel(a);
    const Pixel pb = to_pixel(b);
    const int x0 = std::min(pa.x, pb.x), x1 = std::max(pa.x, pb.x);
    const int y0 = std::min(pa.y, pb.y), y1 = std::max(pa.y, pb.y);
    // Corners are at most 2^25 apart, so the sizes fit; an image larger than
    // the screen is refused rather than allocated.
    const long width = static_cast<long>(x1) - x0 + 1;
    const long height = static_cast<long>(y1) - y0 + 1;
    if (width > width_px || height > max_height_px) throw IllegalFunctionCall();
    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.attrs.resize(static_cast<std::size_t>(width * height));
    std::size_t i = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) image.attrs[i++] = pixel(Pixel{x, y});  // 0 off the screen
    return image;
}

void Screen::put_image(Point p, const Image& image, int action) {
    if (action < 0 || action > 4) throw IllegalFunctionCall();
    if (image.width < 0 || image.height < 0 ||
        image.attrs.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw IllegalFunctionCall();
    const Pixel at = to_pixel(p);
    // With a y-up window the point names the bottom-left pixel.
    const long top = window_.on && window_.orientation == WindowOrientation::y_up
                         ? static_cast<long>(at.y) - (image.height - 1)
                         : at.y;
    const int height = height_px();
    for (int iy = 0; iy < image.height; ++iy) {
        const long y = top + iy;
        if (y < 0 || y >= height) continue;
        for (int ix = 0; ix < image.width; ++ix) {
            const long x = static_cast<long>(at.x) + ix;
            if (x < 0 || x >= width_px) continue;
            std::uint8_t& dst = attrs_[static_cast<std::size_t>(y) * width_px + static_cast<std::size_t>(x)];
            const std::uint8_t src = image.attrs[static_cast<std::size_t>(iy) * image.width + ix] & 0x0F;
            switch (action) {
                case 0: dst = static_cast<std::uint8_t>(dst | src); break;
                case 1: dst = static_cast<std::uint8_t>(dst & src); break;
                case 2: dst = static_cast<std::uint8_t>(~src & 0x0F); break;
                case 3: dst = src; break;
                default: dst = static_cast<std::uint8_t>(dst ^ src); break;
            }
        }
    }
    touch();
}

}  // namespace knifeedge
