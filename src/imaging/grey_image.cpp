// Sampling and shrinking of grey pictures: what the disc finder and the
// openings read pixels through.
#include "imaging/grey_image.h"

#include <algorithm>
#include <cmath>

namespace knifeedge::imaging {

// The table is built on the first call and shared by later ones; the pointer stays valid, and an
// index must lie in 0..255. Level 128 becomes about 55.
const float* linear_of_srgb() {
    static const auto* table = [] {
        static float values[256];
        for (int i = 0; i < 256; ++i) {
            const double v = i / 255.0;
            // Levels up to 10 (10 / 255 = 0.039) take the straight piece, the rest the power
            // curve.
            const double linear = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
            values[i] = static_cast<float>(255 * linear);
        }
        return values;
    }();
    return table;
}

float sample_bilinear(const GreyImage& image, double x, double y) {
    // The strict limits leave a right and a lower neighbour for the unchecked reads.
    if (x >= 0 && y >= 0 && x < image.width_px - 1 && y < image.height_px - 1) return sample_bilinear_inside(image, x, y);
    // Floor, not truncation: x = -0.25 must give x0 = -1 and tx = 0.75, so that pixel 0 weighs
    // 0.75.
    const double fx = std::floor(x), fy = std::floor(y);
    const int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
    const double tx = x - fx, ty = y - fy;
    // Neighbours off the picture count as 0, so the brightness fades out within one pixel of the
    // border.
    auto pixel = [&](int px, int py) -> double { return image.inside(px, py) ? image.at(px, py) : 0.0; };
    const double top = pixel(x0, y0) * (1 - tx) + pixel(x0 + 1, y0) * tx;
    const double bottom = pixel(x0, y0 + 1) * (1 - tx) + pixel(x0 + 1, y0 + 1) * tx;
    return static_cast<float>(top * (1 - ty) + bottom * ty);
}

namespace {

// The sum of a block's pixels, row by row and within each row from the
// left; `Factor`, when not 0, is the block's side known in advance.
template <int Factor>
double block_sum(const float* block, std::size_t stride, int rows, int columns) {
    double sum = 0;
    // A known side ignores `rows` and `columns`, so only whole blocks may come here.
    if constexpr (Factor > 0) {
        for (int dy = 0; dy < Factor; ++dy)
            for (int dx = 0; dx < Factor; ++dx) sum += block[static_cast<std::size_t>(dy) * stride + dx];
    } else {
        for (int dy = 0; dy < rows; ++dy)
            for (int dx = 0; dx < columns; ++dx) sum += block[static_cast<std::size_t>(dy) * stride + dx];
    }
    return sum;
}

template <int Factor>
void shrink_into(const GreyImage& image, int factor, GreyImage& small) {
    const std::size_t stride = static_cast<std::size_t>(image.width_px);
    for (int y = 0; y < small.height_px; ++y) {
        const int rows = std::min(factor, image.height_px - y * factor);
        const float* block_row = image.grey.data() + static_cast<std::size_t>(y) * factor * stride;
        for (int x = 0; x < small.width_px; ++x) {
            const int columns = std::min(factor, image.width_px - x * factor);
            const float* block = block_row + static_cast<std::size_t>(x) * factor;
            // Partial blocks take the general sum, since a fixed side would read past the row or
            // the picture.
            const double sum = rows == factor && columns == factor ? block_sum<Factor>(block, stride, rows, columns)
                                                                   : block_sum<0>(block, stride, rows, columns);
            // Dividing by the pixels really summed keeps edge blocks from darkening.
            small.at(x, y) = static_cast<float>(sum / (rows * columns));
        }
    }
}

}  // namespace

GreyImage shrunk(const GreyImage& image, int factor) {
    if (factor <= 1) return image;
    // Rounded up, so that each block holds at least one column: 10 px by 4 gives 3 blocks, the
    // last 2 px wide.
    const int width = (image.width_px + factor - 1) / factor;
    const int height = (image.height_px + factor - 1) / factor;
    GreyImage small(width, height);
    // Each case's template argument must equal `factor`; 0 leaves the side to run time.
    switch (factor) {
        case 2: shrink_into<2>(image, factor, small); break;
        case 3: shrink_into<3>(image, factor, small); break;
        case 4: shrink_into<4>(image, factor, small); break;
        default: shrink_into<0>(image, factor, small); break;
    }
    return small;
}

}  // namespace knifeedge::imaging
