// Sampling and shrinking of grey pictures: what the disc finder and the
// openings read pixels through.
#include "imaging/grey_image.h"

#include <cmath>

namespace knifeedge::imaging {

float sample_bilinear(const GreyImage& image, double x, double y) {
    const double fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    auto pixel = [&](int px, int py) -> double { return image.inside(px, py) ? image.at(px, py) : 0.0; };
    const double top = pixel(x0, y0) * (1 - tx) + pixel(x0 + 1, y0) * tx;
    const double bottom = pixel(x0, y0 + 1) * (1 - tx) + pixel(x0 + 1, y0 + 1) * tx;
    return static_cast<float>(top * (1 - ty) + bottom * ty);
}

GreyImage shrunk(const GreyImage& image, int factor) {
    if (factor <= 1) return image;
    const int width = (image.width_px + factor - 1) / factor;
    const int height = (image.height_px + factor - 1) / factor;
    GreyImage small(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            int count = 0;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    const int px = x * factor + dx, py = y * factor + dy;
                    if (!image.inside(px, py)) continue;
                    sum += image.at(px, py);
                    ++count;
                }
            small.at(x, y) = static_cast<float>(sum / count);
        }
    return small;
}

}  // namespace knifeedge::imaging
