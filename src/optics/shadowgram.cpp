// Pixels in, the tester's grey at each pixel's centre on the mirror out.
#include "optics/shadowgram.h"

#include <cmath>
#include <stdexcept>

namespace knifeedge::optics {
namespace {

template <class Grey>
GreyImage image_of(const Surface& mirror, int width_px, int height_px, Grey grey) {
    if (!image_fits(width_px, height_px)) throw std::invalid_argument("the image is too large or empty");
    GreyImage image;
    image.frame = frame_of(mirror, width_px, height_px);
    const std::size_t n = static_cast<std::size_t>(width_px) * height_px;
    image.grey.assign(n, 0.0f);
    image.on_mirror.assign(n, 0);
    const double edge = mirror.diameter_mm() / 2;
    for (int row = 0; row < height_px; ++row) {
        const double y = image.frame.y_mm(row);
        for (int column = 0; column < width_px; ++column) {
            const double x = image.frame.x_mm(column);
            if (std::hypot(x, y) > edge) continue;
            const std::size_t i = static_cast<std::size_t>(row) * width_px + column;
            image.on_mirror[i] = 1;
            image.grey[i] = static_cast<float>(grey(x, y));
        }
    }
    return image;
}

}  // namespace

ImageFrame frame_of(const Surface& mirror, int width_px, int height_px) {
    const int side = std::min(width_px, height_px);
    return {width_px, height_px, side > 0 ? mirror.diameter_mm() / side : 0};
}

bool image_fits(long long width_px, long long height_px) {
    if (width_px <= 0 || height_px <= 0) return false;
    const long long limit = static_cast<long long>(max_image_bytes / grey_pixel_bytes);
    return width_px <= limit / height_px;
}

GreyImage foucault_image(const Surface& mirror, const Tester& tester, const Knife& knife, int width_px,
                         int height_px) {
    return image_of(mirror, width_px, height_px, [&](double x, double y) {
        return passing_knife(source_image(mirror, tester, x, y), tester.source, knife);
    });
}

GreyImage ronchi_image(const Surface& mirror, const Tester& tester, const Grating& grating, int width_px,
                       int height_px) {
    if (!(grating.period_mm > 0) || !std::isfinite(grating.period_mm))
        throw std::invalid_argument("the grating needs a positive period");
    return image_of(mirror, width_px, height_px, [&](double x, double y) {
        return passing_grating(source_image(mirror, tester, x, y), tester.source, grating);
    });
}

}  // namespace knifeedge::optics
