// Openings on the picture: the annular sectors of a zone left and right of
// the disc's centre along the cut, each sector's pixels collected in its
// bounding box, and their robust mean, ring by ring.  A mask's window is the part
// of the wider sector lit on this side or on its mirror image across the
// knife's line through the centre.
#include "imaging/openings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace knifeedge::imaging {

namespace {

constexpr double degree = std::numbers::pi / 180;

// The dark level of the mask and the level above which a mask's pixel
// counts as open: a quarter of the way from the disc's darkest tenth to
// its brightest.
struct Levels {
    double dark = 0, open = 0;
};

Levels disc_levels(const GreyImage& image, const Disc& disc) {
    std::vector<float> values;
    const int step = std::max(1, static_cast<int>(disc.radius_px / 150));
    const int x0 = std::max(0, static_cast<int>(disc.centre_x_px - disc.radius_px));
    const int x1 = std::min(image.width_px - 1, static_cast<int>(disc.centre_x_px + disc.radius_px));
    const int y0 = std::max(0, static_cast<int>(disc.centre_y_px - disc.radius_px));
    const int y1 = std::min(image.height_px - 1, static_cast<int>(disc.centre_y_px + disc.radius_px));
    for (int y = y0; y <= y1; y += step)
        for (int x = x0; x <= x1; x += step)
            if (distance_of(x - disc.centre_x_px, y - disc.centre_y_px) < 0.97 * disc.radius_px)
                values.push_back(image.at(x, y));
    Levels levels;
    if (values.empty()) return levels;
    std::sort(values.begin(), values.end());
    levels.dark = values[values.size() / 10];
    const double bright = values[values.size() * 99 / 100];
    levels.open = levels.dark + 0.25 * (bright - levels.dark);
    return levels;
}

}  // namespace

std::vector<double> robust_ring_means(const std::vector<float>& values, const std::vector<int>& rings) {
    std::vector<double> means;
    if (values.empty()) return means;
    const float brightest = *std::max_element(values.begin(), values.end());
    int ring_count = 0;
    for (const int ring : rings) ring_count = std::max(ring_count, ring + 1);
    std::vector<std::vector<float>> by_ring(static_cast<std::size_t>(ring_count));
    for (std::size_t i = 0; i < values.size(); ++i) by_ring[static_cast<std::size_t>(rings[i])].push_back(values[i]);
    means.assign(by_ring.size(), std::numeric_limits<double>::quiet_NaN());
    std::vector<float> deviations;
    for (std::size_t k = 0; k < by_ring.size(); ++k) {
        const std::vector<float>& ring = by_ring[k];
        if (ring.empty()) continue;
        const std::size_t n = ring.size();
        std::vector<float> sorted(ring);
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(n / 2), sorted.end());
        const double median = sorted[n / 2];
        deviations.resize(n);
        for (std::size_t i = 0; i < n; ++i) deviations[i] = static_cast<float>(std::abs(ring[i] - median));
        std::nth_element(deviations.begin(), deviations.begin() + static_cast<std::ptrdiff_t>(n / 2), deviations.end());
        const double limit = std::max({4 * 1.4826 * static_cast<double>(deviations[n / 2]), 0.1 * std::abs(median),
                                       0.02 * static_cast<double>(brightest)});
        // An outlier counts as its ring's median: the ring keeps its area.
        double ring_sum = 0;
        for (const float v : ring) ring_sum += std::abs(v - median) <= limit ? static_cast<double>(v) : median;
        means[k] = ring_sum / static_cast<double>(n);
    }
    return means;
}

double area_weighted_mean(const std::vector<double>& ring_means, const std::vector<double>& ring_areas) {
    double sum = 0, area = 0;
    for (std::size_t k = 0; k < ring_means.size() && k < ring_areas.size(); ++k)
        if (std::isfinite(ring_means[k])) {
            sum += ring_means[k] * ring_areas[k];
            area += ring_areas[k];
        }
    return area > 0 ? sum / area : 0;
}

std::vector<std::pair<int, int>> opening_pixels(const GreyImage& image, const OpeningGeometry& geometry,
                                                const ZoneRadii& zone, int side) {
    const Disc& disc = geometry.disc;
    const double scale = disc.radius_px / geometry.mirror_radius_mm;
    const double inner = zone.inner_mm * scale, outer = zone.outer_mm * scale;
    const double half = (geometry.physical_mask ? mask_search_half_angle_deg : virtual_half_angle_deg) * degree;
    const double axis = geometry.cut_angle_rad + (side < 0 ? std::numbers::pi : 0.0);
    const double ax = std::cos(axis), ay = std::sin(axis);
    const double cos_half = std::cos(half);
    // The sector's bounding box, from points along its two arcs.
    double left = disc.centre_x_px, right = left, top = disc.centre_y_px, bottom = top;
    for (int k = 0; k <= 16; ++k) {
        const double a = axis - half + 2 * half * k / 16;
        for (const double r : {inner, outer}) {
            const double x = disc.centre_x_px + r * std::cos(a), y = disc.centre_y_px + r * std::sin(a);
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 1);
    const int x1 = std::min(image.width_px - 1, static_cast<int>(std::ceil(right)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(top)) - 1);
    const int y1 = std::min(image.height_px - 1, static_cast<int>(std::ceil(bottom)) + 1);
    // The windows are found where the series has lit them, when it says.
    const GreyImage& light = geometry.window_light ? *geometry.window_light : image;
    Levels levels;
    if (geometry.physical_mask) levels = disc_levels(light, disc);
    // The mirror image across the knife's line: the component along the
    // cut changes sign.
    auto mirrored = [&](double x, double y) {
        const double dx = x - disc.centre_x_px, dy = y - disc.centre_y_px;
        const double along = dx * ax + dy * ay;
        return std::pair<double, double>{x - 2 * along * ax, y - 2 * along * ay};
    };
    // Lit on this side or on the other: the knife may darken one whole.
    auto lit = [&](double x, double y) {
        const auto [mx, my] = mirrored(x, y);
        return sample_bilinear(light, x, y) >= levels.open || sample_bilinear(light, mx, my) >= levels.open;
    };
    // Within two blur widths of a window's side the blur mixes the mask's
    // dark into the pixel, by a share that the shadow's brightness on
    // either side of the edge sets: only the window's inside is measured,
    // the pixels lit along the arc both ways that far past where the open
    // level is crossed (a quarter of the way up a blurred edge, 0.7 blur
    // widths outside the window's side) plus two widths.
    const double inside_px = 2.7 * std::max(1.0, disc.edge_blur_px);
    std::vector<std::pair<int, int>> pixels;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double dx = x - disc.centre_x_px, dy = y - disc.centre_y_px;
            const double r = distance_of(dx, dy);
            if (r < inner || r > outer || r <= 0) continue;
            if ((dx * ax + dy * ay) / r < cos_half) continue;
            if (geometry.physical_mask) {
                const double tx = -dy / r * inside_px, ty = dx / r * inside_px;
                if (!lit(x, y) || !lit(x + tx, y + ty) || !lit(x - tx, y - ty)) continue;
            }
            pixels.emplace_back(x, y);
        }
    return pixels;
}

ZoneOpenings measure_openings(const GreyImage& image, const OpeningGeometry& geometry, const ZoneRadii& zone) {
    ZoneOpenings openings;
    // The rings an opening's outliers are judged in, the shadow changing
    // along the radius far more than across it.  An opening is an annular sector, a mask's window as well as a
    // virtual one: each ring holds area in proportion to its radius.  The
    // blur narrows the lit part of a mask's inner rings most (at the centre
    // its window is a point), so each ring's level counts with the ring's
    // area, not with the number of its pixels that show lit.
    {
        const double scale = geometry.disc.radius_px / geometry.mirror_radius_mm;
        const double inner_px = zone.inner_mm * scale, outer_px = zone.outer_mm * scale;
        for (int k = 0; inner_px + k * ring_width_px < outer_px; ++k) {
            const double lo = inner_px + k * ring_width_px, hi = std::min(outer_px, lo + ring_width_px);
            openings.ring_areas.push_back(hi * hi - lo * lo);
        }
    }
    for (const int side : {-1, 1}) {
        std::vector<float> values;
        std::vector<int> rings;
        const double inner_px = zone.inner_mm * geometry.disc.radius_px / geometry.mirror_radius_mm;
        const double rim_px = geometry.disc.radius_px, blur_px = geometry.disc.edge_blur_px;
        for (const auto& [x, y] : opening_pixels(image, geometry, zone, side)) {
            const double r = distance_of(x - geometry.disc.centre_x_px, y - geometry.disc.centre_y_px);
            // Next to the rim the blur has spread part of the pixel's light
            // over the dark beyond it: the share kept is that of a blurred
            // half-plane, and the pixel is divided by it.
            double kept = 1;
            if (blur_px > 0 && r > rim_px - 4 * blur_px)
                kept = std::max(0.3, 0.5 * std::erfc((r - rim_px) / (std::numbers::sqrt2 * blur_px)));
            values.push_back(static_cast<float>(image.at(x, y) / kept));
            rings.push_back(std::max(0, static_cast<int>((r - inner_px) / ring_width_px)));
        }
        OpeningMeasure& measure = side < 0 ? openings.left : openings.right;
        measure.pixels = static_cast<int>(values.size());
        measure.mean = area_weighted_mean(robust_ring_means(values, rings), openings.ring_areas);
    }
    return openings;
}

bool looks_masked(const GreyImage& image, const Disc& disc) {
    std::vector<float> values;
    const int step = std::max(1, static_cast<int>(disc.radius_px / 100));
    const int x0 = std::max(0, static_cast<int>(disc.centre_x_px - disc.radius_px));
    const int x1 = std::min(image.width_px - 1, static_cast<int>(disc.centre_x_px + disc.radius_px));
    const int y0 = std::max(0, static_cast<int>(disc.centre_y_px - disc.radius_px));
    const int y1 = std::min(image.height_px - 1, static_cast<int>(disc.centre_y_px + disc.radius_px));
    for (int y = y0; y <= y1; y += step)
        for (int x = x0; x <= x1; x += step)
            if (distance_of(x - disc.centre_x_px, y - disc.centre_y_px) < 0.97 * disc.radius_px)
                values.push_back(image.at(x, y));
    if (values.empty()) return false;
    std::sort(values.begin(), values.end());
    const double dark = values[values.size() / 20];
    const double bright = values[values.size() * 95 / 100];
    std::size_t lit = 0;
    for (const float v : values)
        if (v > dark + 0.2 * (bright - dark)) ++lit;
    // Without a mask at least the lit half of the disc is bright.
    return static_cast<double>(lit) < 0.33 * static_cast<double>(values.size());
}

}  // namespace knifeedge::imaging
