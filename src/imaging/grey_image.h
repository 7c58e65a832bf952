// A grey picture as the imaging library takes it: width and height in
// pixels and one brightness a pixel, row by row from the top left, in any
// linear scale (0..255 from an 8-bit file, 0..1 from a simulation).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

namespace knifeedge::imaging {

struct GreyImage {
    int width_px = 0;
    int height_px = 0;
    std::vector<float> grey;  // width_px * height_px values, row-major

    GreyImage() = default;
    GreyImage(int width, int height, float fill = 0)
        : width_px(width), height_px(height), grey(static_cast<std::size_t>(width) * height, fill) {}

    float& at(int x, int y) { return grey[static_cast<std::size_t>(y) * width_px + x]; }
    float at(int x, int y) const { return grey[static_cast<std::size_t>(y) * width_px + x]; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_px && y < height_px; }
};

// The length of (dx, dy), without std::hypot's care for overflow, which
// pixel distances do not need and which costs a tenth of a series' reading.
inline double distance_of(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }

// The brightness at (x, y) in pixel units (pixel centres at whole numbers),
// interpolated between the four nearest pixels; 0 off the picture.
float sample_bilinear(const GreyImage& image, double x, double y);

// The same for a point known to lie within 0 <= x < width - 1 and
// 0 <= y < height - 1, where the four pixels are read through one row
// pointer (and the whole numbers below x and y are their truncations).
inline float sample_bilinear_inside(const GreyImage& image, double x, double y) {
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const double tx = x - x0, ty = y - y0;
    const float* top_row = image.grey.data() + static_cast<std::size_t>(y0) * image.width_px + x0;
    const float* bottom_row = top_row + image.width_px;
    const double top = static_cast<double>(top_row[0]) * (1 - tx) + static_cast<double>(top_row[1]) * tx;
    const double bottom = static_cast<double>(bottom_row[0]) * (1 - tx) + static_cast<double>(bottom_row[1]) * tx;
    return static_cast<float>(top * (1 - ty) + bottom * ty);
}

// The 256 levels of an 8-bit sRGB picture in linear light, 0..255: what a
// camera's file holds turned into the brightness the library measures.
const float* linear_of_srgb();

// Each block of factor x factor pixels averaged into one (a partial block
// at the right or bottom edge averages what it has).
GreyImage shrunk(const GreyImage& image, int factor);

}  // namespace knifeedge::imaging
