// The knife's direction from the shadows: each disc's first harmonic,
// summed over the series on the doubled angle.
#include "imaging/knife_direction.h"

#include <algorithm>
#include <cmath>

namespace knifeedge::imaging {

Harmonic shadow_harmonic(const GreyImage& image, const Disc& disc) {
    const double limit = 0.95 * disc.radius_px;
    // A direction summed over the series: some thirty thousand pixels of a
    // disc are plenty.
    const int step = std::max(1, static_cast<int>(disc.radius_px / 100));
    const int x0 = std::max(0, static_cast<int>(disc.centre_x_px - limit));
    const int x1 = std::min(image.width_px - 1, static_cast<int>(disc.centre_x_px + limit));
    const int y0 = std::max(0, static_cast<int>(disc.centre_y_px - limit));
    const int y1 = std::min(image.height_px - 1, static_cast<int>(disc.centre_y_px + limit));
    double sum = 0, sx = 0, sy = 0;
    for (int y = y0; y <= y1; y += step) {
        // The row only where it may lie within the limit (a pixel to spare).
        const double row_dy = y - disc.centre_y_px, reach = limit + 1;
        if (!(row_dy * row_dy <= reach * reach)) continue;
        const double half = std::sqrt(reach * reach - row_dy * row_dy);
        const int from = std::max(x0, static_cast<int>(std::floor(disc.centre_x_px - half)));
        const int to = std::min(x1, static_cast<int>(std::ceil(disc.centre_x_px + half)));
        for (int x = x0 + (from - x0 + step - 1) / step * step; x <= to; x += step) {
            // A black pixel adds nothing: it is passed over before its
            // square root and divisions.
            const double v = image.at(x, y);
            if (v == 0) continue;
            const double dx = x - disc.centre_x_px, dy = y - disc.centre_y_px;
            const double r = distance_of(dx, dy);
            if (r > limit || r <= 0) continue;
            sum += v;
            sx += v * dx / r;
            sy += v * dy / r;
        }
    }
    Harmonic h;
    if (sum > 0) {
        h.x = sx / sum;
        h.y = sy / sum;
    }
    return h;
}

double cut_angle_from_shadows(const std::vector<Harmonic>& harmonics) {
    // (x + iy)^2 keeps the axis and weights each picture by |h|^2.
    double cx = 0, cy = 0;
    for (const Harmonic& h : harmonics) {
        cx += h.x * h.x - h.y * h.y;
        cy += 2 * h.x * h.y;
    }
    if (cx == 0 && cy == 0) return 0;
    return 0.5 * std::atan2(cy, cx);
}

}  // namespace knifeedge::imaging
