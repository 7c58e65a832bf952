// Openings on the picture: the annular sectors of a zone left and right of
// the disc's centre along the cut, each sector's pixels collected in its
// bounding box, and their robust mean, ring by ring.  A mask's window is the part
// of the wider sector lit on this side or on its mirror image across the
// knife's line through the centre.  For a series' discs moved by their
// uncertainty, a virtual window's pixels are gathered once: those that keep
// their ring and value for every moved disc are sorted ring by ring, and
// each moved disc places only the few others again.  A series with one
// disc has its pixels placed once for all its pictures, each picture's rim
// blur deciding only which of those near the rim are placed again.
#include "imaging/openings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>

namespace knifeedge::imaging {

namespace {

constexpr double degree = std::numbers::pi / 180;

// The k-th smallest of values[0, n), as std::nth_element finds it, by
// quickselect with partitions that branch on no comparison: the few
// hundred values of a ring are partitioned without the mispredictions
// that make std::nth_element slow on them.  Reorders the values, the k
// smallest first.
float kth_smallest(float* values, std::size_t n, std::size_t k) {  // k < n
    std::size_t low = 0, high = n;
    // The values below, equal to and above the pivot, each step; past
    // 64 steps (values ordered against the pivot's choice), or for many
    // thousand values, where its two passes a step cost more than the
    // mispredictions save, the library's.
    for (int steps = 0; high - low > 16; ++steps) {
        if (steps == 64 || high - low > 4096) {
            std::nth_element(values + low, values + k, values + high);
            return values[k];
        }
        const float a = values[low], b = values[low + (high - low) / 2], c = values[high - 1];
        const float pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        auto partition = [&](std::size_t from, auto goes_first) {
            std::size_t split = from;
            for (std::size_t i = from; i < high; ++i) {
                const float v = values[i];
                values[i] = values[split];
                values[split] = v;
                split += goes_first(v) ? 1 : 0;
            }
            return split;
        };
        const std::size_t below = partition(low, [&](float v) { return v < pivot; });
        if (k < below) {
            high = below;
            continue;
        }
        const std::size_t equal = partition(below, [&](float v) { return !(pivot < v); });
        if (k < equal) return pivot;
        low = equal;
    }
    std::sort(values + low, values + high);
    return values[k];
}

// Every `step`th pixel of every `step`th row from (x0, y0) to (x1, y1),
// row by row, that lies nearer the disc's centre than `share` of its
// radius: each row only where it crosses the circle, and the square root
// taken only where the squared distance is too near the limit to tell.
template <class Visit>
void inside_disc(const Disc& disc, double share, int step, int x0, int x1, int y0, int y1, Visit visit) {
    const double limit = share * disc.radius_px, reach = limit + 1;
    const double surely_inside = limit * limit * (1 - 1e-9), surely_outside = limit * limit * (1 + 1e-9);
    for (int y = y0; y <= y1; y += step) {
        const double dy = y - disc.centre_y_px;
        if (!(dy * dy <= reach * reach)) continue;
        const double half = std::sqrt(reach * reach - dy * dy);
        const int from = std::max(x0, static_cast<int>(std::floor(disc.centre_x_px - half)));
        const int to = std::min(x1, static_cast<int>(std::ceil(disc.centre_x_px + half)));
        for (int x = x0 + (from - x0 + step - 1) / step * step; x <= to; x += step) {
            const double dx = x - disc.centre_x_px;
            const double squared = dx * dx + dy * dy;
            if (squared > surely_outside) continue;
            if (squared >= surely_inside && !(distance_of(dx, dy) < limit)) continue;
            visit(x, y);
        }
    }
}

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
    inside_disc(disc, 0.97, step, x0, x1, y0, y1, [&](int x, int y) { values.push_back(image.at(x, y)); });
    Levels levels;
    if (values.empty()) return levels;
    const std::size_t bright_at = values.size() * 99 / 100;
    const double bright = kth_smallest(values.data(), values.size(), bright_at);
    const std::size_t dark_at = values.size() / 10;
    levels.dark = dark_at < bright_at ? kth_smallest(values.data(), bright_at, dark_at) : bright;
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
    // The values ring by ring in one buffer, each ring's in their order.
    std::vector<std::size_t> first(static_cast<std::size_t>(ring_count) + 1, 0);
    for (const int ring : rings) ++first[static_cast<std::size_t>(ring) + 1];
    for (std::size_t k = 1; k < first.size(); ++k) first[k] += first[k - 1];
    std::vector<float> by_ring(values.size());
    {
        std::vector<std::size_t> next(first.begin(), first.end() - 1);
        for (std::size_t i = 0; i < values.size(); ++i) by_ring[next[static_cast<std::size_t>(rings[i])]++] = values[i];
    }
    means.assign(static_cast<std::size_t>(ring_count), std::numeric_limits<double>::quiet_NaN());
    std::vector<float> sorted, deviations;
    for (std::size_t k = 0; k + 1 < first.size(); ++k) {
        const float* ring = by_ring.data() + first[k];
        const std::size_t n = first[k + 1] - first[k];
        if (n == 0) continue;
        sorted.assign(ring, ring + n);
        const double median = kth_smallest(sorted.data(), n, n / 2);
        deviations.resize(n);
        for (std::size_t i = 0; i < n; ++i) deviations[i] = static_cast<float>(std::abs(ring[i] - median));
        const double deviation = kth_smallest(deviations.data(), n, n / 2);
        const double limit = std::max({4 * 1.4826 * deviation, 0.1 * std::abs(median),
                                       0.02 * static_cast<double>(brightest)});
        // An outlier counts as its ring's median: the ring keeps its area.
        double ring_sum = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float v = ring[i];
            ring_sum += std::abs(v - median) <= limit ? static_cast<double>(v) : median;
        }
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

namespace {

// Each pixel of the opening on a picture of `width_px` by `height_px`, row
// by row, to `visit(x, y, r)` with its distance r from the centre; `light`
// is where a mask's windows are seen lit and `levels` are its disc's (both
// unused for virtual windows).  With `spare_px` (virtual windows, less than
// half a pixel) the pixels up to that far outside the zone's radii and
// twice that far outside the sector's sides as well.
template <class Visit>
void visit_opening(int width_px, int height_px, const GreyImage* light, const OpeningGeometry& geometry,
                   const ZoneRadii& zone, int side, const Levels& levels, Visit visit, double spare_px = 0) {
    const Disc& disc = geometry.disc;
    const double scale = disc.radius_px / geometry.mirror_radius_mm;
    const double inner = zone.inner_mm * scale, outer = zone.outer_mm * scale;
    const double half = (geometry.physical_mask ? mask_search_half_angle_deg : virtual_half_angle_deg) * degree;
    const double axis = geometry.cut_angle_rad + (side < 0 ? std::numbers::pi : 0.0);
    const double ax = std::cos(axis), ay = std::sin(axis);
    const double cos_half = std::cos(half);
    // The sector's bounding box: its four corners, points along its two
    // arcs, and the outer arc's points furthest left, right, up and down
    // where the sector holds them.
    double left = disc.centre_x_px + outer * std::cos(axis - half), right = left;
    double top = disc.centre_y_px + outer * std::sin(axis - half), bottom = top;
    auto widen = [&](double x, double y) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    };
    for (int k = 0; k <= 16; ++k) {
        const double a = axis - half + 2 * half * k / 16;
        for (const double r : {inner, outer}) widen(disc.centre_x_px + r * std::cos(a), disc.centre_y_px + r * std::sin(a));
    }
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double a = quarter * std::numbers::pi / 2;
        if (std::abs(std::remainder(a - axis, 2 * std::numbers::pi)) > half) continue;
        const double ux = quarter == 0 ? 1 : (quarter == 2 ? -1 : 0), uy = quarter == 1 ? 1 : (quarter == 3 ? -1 : 0);
        widen(disc.centre_x_px + outer * ux, disc.centre_y_px + outer * uy);
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(left)) - 1);
    const int x1 = std::min(width_px - 1, static_cast<int>(std::ceil(right)) + 1);
    const int y0 = std::max(0, static_cast<int>(std::floor(top)) - 1);
    const int y1 = std::min(height_px - 1, static_cast<int>(std::ceil(bottom)) + 1);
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
        return sample_bilinear(*light, x, y) >= levels.open || sample_bilinear(*light, mx, my) >= levels.open;
    };
    // Within two blur widths of a window's side the blur mixes the mask's
    // dark into the pixel, by a share that the shadow's brightness on
    // either side of the edge sets: only the window's inside is measured,
    // the pixels lit along the arc both ways that far past where the open
    // level is crossed (a quarter of the way up a blurred edge, 0.7 blur
    // widths outside the window's side) plus two widths.
    const double inside_px = 2.7 * std::max(1.0, disc.edge_blur_px);
    // Each row is looked at only where it crosses the zone's ring (with a
    // pixel to spare): left and right of the hole within the inner circle,
    // or across the whole outer circle where the hole does not reach.
    const double reach = outer + 1, hole = inner - 1;
    for (int y = y0; y <= y1; ++y) {
        const double row_dy = y - disc.centre_y_px;
        if (!(row_dy * row_dy <= reach * reach)) continue;
        const double outer_half = std::sqrt(reach * reach - row_dy * row_dy);
        const double inner_half = hole > 0 && row_dy * row_dy < hole * hole ? std::sqrt(hole * hole - row_dy * row_dy) : 0;
        const int left_from = std::max(x0, static_cast<int>(std::floor(disc.centre_x_px - outer_half)));
        const int left_to = std::min(x1, static_cast<int>(std::ceil(disc.centre_x_px - inner_half)));
        const int right_from = std::max(x0, static_cast<int>(std::floor(disc.centre_x_px + inner_half)));
        const int right_to = std::min(x1, static_cast<int>(std::ceil(disc.centre_x_px + outer_half)));
        const bool one_span = left_to + 1 >= right_from;
        for (int x = left_from; x <= right_to; ++x) {
            if (!one_span && x > left_to && x < right_from) {
                x = right_from;
                if (x > right_to) break;
            }
            const double dx = x - disc.centre_x_px, dy = y - disc.centre_y_px;
            const double r = distance_of(dx, dy);
            if (spare_px > 0) {
                const double along = dx * ax + dy * ay;
                if (r < inner - spare_px || r > outer + spare_px || r <= 0 || along < cos_half * r - 2 * spare_px)
                    continue;
                visit(x, y, r);
                continue;
            }
            if (r < inner || r > outer || r <= 0) continue;
            // Outside the sector's angle: judged without the division
            // unless too near its edge to tell.
            const double along = dx * ax + dy * ay, edge = cos_half * r;
            if (along < edge - 1e-9 * r || (!(along > edge + 1e-9 * r) && along / r < cos_half)) continue;
            if (geometry.physical_mask) {
                const double tx = -dy / r * inside_px, ty = dx / r * inside_px;
                if (!lit(x, y) || !lit(x + tx, y + ty) || !lit(x - tx, y - ty)) continue;
            }
            visit(x, y, r);
        }
    }
}

}  // namespace

std::vector<std::pair<int, int>> opening_pixels(const GreyImage& image, const OpeningGeometry& geometry,
                                                const ZoneRadii& zone, int side) {
    const GreyImage& light = geometry.window_light ? *geometry.window_light : image;
    const Levels levels = geometry.physical_mask ? disc_levels(light, geometry.disc) : Levels{};
    std::vector<std::pair<int, int>> pixels;
    visit_opening(image.width_px, image.height_px, &light, geometry, zone, side, levels,
                  [&](int x, int y, double) { pixels.emplace_back(x, y); });
    return pixels;
}

namespace {

// The rings an opening's outliers are judged in, the shadow changing
// along the radius far more than across it.  An opening is an annular
// sector, a mask's window as well as a virtual one: each ring holds area in
// proportion to its radius.  The blur narrows the lit part of a mask's
// inner rings most (at the centre its window is a point), so each ring's
// level counts with the ring's area, not with the number of its pixels that
// show lit.
std::vector<double> ring_areas_of(const OpeningGeometry& geometry, const ZoneRadii& zone) {
    std::vector<double> areas;
    const double scale = geometry.disc.radius_px / geometry.mirror_radius_mm;
    const double inner_px = zone.inner_mm * scale, outer_px = zone.outer_mm * scale;
    for (int k = 0; inner_px + k * ring_width_px < outer_px; ++k) {
        const double lo = inner_px + k * ring_width_px, hi = std::min(outer_px, lo + ring_width_px);
        areas.push_back(hi * hi - lo * lo);
    }
    return areas;
}

// A pixel's value as measured and its ring, at distance r from the centre.
struct PixelMeasure {
    double inner_px, rim_px, blur_px;
    PixelMeasure(const OpeningGeometry& geometry, const ZoneRadii& zone)
        : inner_px(zone.inner_mm * geometry.disc.radius_px / geometry.mirror_radius_mm),
          rim_px(geometry.disc.radius_px),
          blur_px(geometry.disc.edge_blur_px) {}
    // Next to the rim the blur has spread part of the pixel's light over
    // the dark beyond it: the share kept is that of a blurred half-plane,
    // and the pixel is divided by it.
    bool near_rim(double r, double spare_px = 0) const { return blur_px > 0 && r > rim_px - 4 * blur_px - spare_px; }
    double kept(double r) const {
        return near_rim(r) ? std::max(0.3, 0.5 * std::erfc((r - rim_px) / (std::numbers::sqrt2 * blur_px))) : 1;
    }
    static float divided(float grey, double kept) { return kept == 1 ? grey : static_cast<float>(grey / kept); }
    int ring(double r) const { return std::max(0, static_cast<int>((r - inner_px) / ring_width_px)); }
};

// A pixel of an opening placed for one disc: where it lies in the
// picture, its ring and the share of its light the rim's blur kept.
struct PlacedPixel {
    std::size_t index;  // y * width + x
    int ring;
    double kept;
};

// One side's pixels of a zone for one disc, in the order visit_opening
// gives them.
std::vector<PlacedPixel> placed_pixels(int width_px, int height_px, const GreyImage* light,
                                       const OpeningGeometry& geometry, const ZoneRadii& zone, int side,
                                       const Levels& levels) {
    const PixelMeasure pixel(geometry, zone);
    std::vector<PlacedPixel> pixels;
    pixels.reserve(4096);
    visit_opening(width_px, height_px, light, geometry, zone, side, levels, [&](int x, int y, double r) {
        pixels.push_back({static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px) + static_cast<std::size_t>(x),
                          pixel.ring(r), pixel.kept(r)});
    });
    return pixels;
}

// An opening's measure from its placed pixels' values on `image`.
OpeningMeasure measure_placed(const GreyImage& image, const std::vector<PlacedPixel>& pixels,
                              const std::vector<double>& ring_areas, std::vector<float>& values, std::vector<int>& rings) {
    values.clear();
    rings.clear();
    for (const PlacedPixel& p : pixels) {
        values.push_back(PixelMeasure::divided(image.grey[p.index], p.kept));
        rings.push_back(p.ring);
    }
    OpeningMeasure measure;
    measure.pixels = static_cast<int>(values.size());
    measure.mean = area_weighted_mean(robust_ring_means(values, rings), ring_areas);
    return measure;
}

ZoneOpenings measure_with_levels(const GreyImage& image, const OpeningGeometry& geometry, const ZoneRadii& zone,
                                 const Levels& levels) {
    ZoneOpenings openings;
    std::vector<float> values;
    std::vector<int> rings;
    openings.ring_areas = ring_areas_of(geometry, zone);
    const GreyImage& light = geometry.window_light ? *geometry.window_light : image;
    for (const int side : {-1, 1})
        (side < 0 ? openings.left : openings.right) =
            measure_placed(image,
                           placed_pixels(image.width_px, image.height_px, &light, geometry, zone, side, levels),
                           openings.ring_areas, values, rings);
    return openings;
}

Levels levels_of(const GreyImage& image, const OpeningGeometry& geometry) {
    return geometry.physical_mask ? disc_levels(geometry.window_light ? *geometry.window_light : image, geometry.disc)
                                  : Levels{};
}

// The k-th smallest (from 0) of two sorted sequences a[0, na) and b[0, nb)
// together, k < na + nb, each read through its accessor: the number j of
// the k + 1 smallest that come from b, found by bisection.
template <class A, class B>
double kth_of_two(A a, std::size_t na, B b, std::size_t nb, std::size_t k) {
    // The fewest from b for which a's last one taken is no greater than
    // b's first one left.
    std::size_t lo = k + 1 > na ? k + 1 - na : 0, hi = std::min(k + 1, nb);
    while (lo < hi) {
        const std::size_t j = lo + (hi - lo) / 2, i = k + 1 - j;
        if (i > 0 && j < nb && a(i - 1) > b(j))
            lo = j + 1;
        else
            hi = j;
    }
    const std::size_t j = lo, i = k + 1 - j;
    return i == 0 ? b(j - 1) : (j == 0 ? a(i - 1) : std::max(a(i - 1), b(j - 1)));
}

// One side's pixels of a zone gathered once for discs moved by at most
// the gathering's spare: each with its distance and ring for the disc
// gathered, and whether it keeps its ring and value for every such disc
// but for the rim's blur (away from the rings' and the sector's edges);
// those ring by ring, and the others.
struct VisitedPixel {
    int x, y;
    double r;
    int ring;
    bool steady_but_for_rim;
};

struct GatheredBase {
    std::vector<VisitedPixel> visited;  // in the order visited
    std::vector<std::size_t> index;     // of each in the picture: y * width + x
    std::vector<std::size_t> steady;    // positions in `visited` of those steady but for the rim, ring by ring
    std::vector<std::size_t> first;     // ring k's: steady[first[k], first[k + 1])
    std::vector<std::size_t> unsteady;  // positions of the others, in the order visited
    double farthest_px = 0;
};

// The same for one disc's rim blur: the steady values of a picture, each
// ring's sorted ascending, with their running sums, and for each moved
// disc the few others that its window holds, with their values.
struct GatheredSide {
    std::vector<std::size_t> first;  // ring k's values: sorted[first[k], first[k + 1])
    std::vector<float> sorted;
    std::vector<double> running;     // running[i]: the sum of sorted[0, i)
    float brightest = -std::numeric_limits<float>::infinity();
    std::vector<std::size_t> unsteady;  // positions in the base's `visited`, in the order visited
    std::vector<float> values;          // the picture's, in the order visited
    std::vector<std::uint64_t> keys, spare_keys;  // room for sorting
};

// A float's bits as an unsigned number in the floats' order (negative
// ones turned over).
inline std::uint32_t ordered_bits(float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, sizeof u);
    return u & 0x80000000u ? ~u : u | 0x80000000u;
}

inline float from_ordered_bits(std::uint32_t u) {
    u = u & 0x80000000u ? u & 0x7fffffffu : ~u;
    float v;
    std::memcpy(&v, &u, sizeof v);
    return v;
}

// Each ring's values values[first[k], first[k + 1]) ascending, as
// std::sort orders them: a radix sort of the whole side, a byte of the
// values' bits a pass (a byte that every value shares passed over), then
// a last stable pass by ring.  A side's few thousand values in no order
// sort several times faster so than ring by ring by comparisons, each of
// which the processor mispredicts half the time.
void sort_each_ring(std::vector<float>& values, const std::vector<std::size_t>& first, std::vector<std::uint64_t>& keys,
                    std::vector<std::uint64_t>& spare) {
    const std::size_t n = values.size();
    if (n < 2) return;
    keys.resize(n);
    spare.resize(n);
    for (std::size_t k = 0; k + 1 < first.size(); ++k)
        for (std::size_t i = first[k]; i < first[k + 1]; ++i)
            keys[i] = static_cast<std::uint64_t>(k) << 32 | ordered_bits(values[i]);
    std::size_t counts[4][256] = {};
    for (const std::uint64_t key : keys)
        for (int d = 0; d < 4; ++d) ++counts[d][key >> (8 * d) & 0xff];
    for (int d = 0; d < 4; ++d) {
        std::size_t* count = counts[d];
        if (count[keys[0] >> (8 * d) & 0xff] == n) continue;
        std::size_t next = 0;
        for (int b = 0; b < 256; ++b) {
            const std::size_t c = count[b];
            count[b] = next;
            next += c;
        }
        for (const std::uint64_t key : keys) spare[count[key >> (8 * d) & 0xff]++] = key;
        keys.swap(spare);
    }
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    for (const std::uint64_t key : keys) {
        const std::size_t ring = static_cast<std::size_t>(key >> 32);
        values[next[ring]++] = from_ordered_bits(static_cast<std::uint32_t>(key));
    }
}

// The pixel tests of a virtual window, as visit_opening makes them.
struct VirtualSector {
    double cx, cy, inner, outer, ax, ay, cos_half;
    VirtualSector(const OpeningGeometry& geometry, const ZoneRadii& zone, int side) {
        const Disc& disc = geometry.disc;
        const double scale = disc.radius_px / geometry.mirror_radius_mm;
        inner = zone.inner_mm * scale;
        outer = zone.outer_mm * scale;
        const double axis = geometry.cut_angle_rad + (side < 0 ? std::numbers::pi : 0.0);
        ax = std::cos(axis);
        ay = std::sin(axis);
        cos_half = std::cos(virtual_half_angle_deg * degree);
        cx = disc.centre_x_px;
        cy = disc.centre_y_px;
    }
    // Whether (x, y) is in the window, and its distance r from the centre.
    bool holds(int x, int y, double& r) const {
        const double dx = x - cx, dy = y - cy;
        r = distance_of(dx, dy);
        if (r < inner || r > outer || r <= 0) return false;
        const double along = dx * ax + dy * ay, edge = cos_half * r;
        return !(along < edge - 1e-9 * r || (!(along > edge + 1e-9 * r) && along / r < cos_half));
    }
};

GatheredBase gather_base(int width_px, int height_px, const OpeningGeometry& geometry, const ZoneRadii& zone, int side,
                         double spare_px) {
    GatheredBase base;
    const VirtualSector sector(geometry, zone, side);
    const PixelMeasure pixel(geometry, zone);
    base.visited.reserve(4096);
    base.index.reserve(4096);
    visit_opening(
        width_px, height_px, nullptr, geometry, zone, side, Levels{},
        [&](int x, int y, double r) {
            const double dx = x - sector.cx, dy = y - sector.cy;
            const double along = dx * sector.ax + dy * sector.ay;
            const double t = (r - pixel.inner_px) / ring_width_px, within = t - std::floor(t);
            const bool keeps = r - sector.inner > spare_px && sector.outer - r > spare_px &&
                               std::abs(along - sector.cos_half * r) > 2 * spare_px &&
                               within > spare_px / ring_width_px && 1 - within > spare_px / ring_width_px;
            base.visited.push_back({x, y, r, pixel.ring(r), keeps});
            base.index.push_back(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_px) +
                                 static_cast<std::size_t>(x));
            base.farthest_px = std::max(base.farthest_px, r);
        },
        spare_px);
    int ring_count = 0;
    for (const VisitedPixel& p : base.visited)
        if (p.steady_but_for_rim) ring_count = std::max(ring_count, p.ring + 1);
    base.first.assign(static_cast<std::size_t>(ring_count) + 1, 0);
    for (const VisitedPixel& p : base.visited)
        if (p.steady_but_for_rim) ++base.first[static_cast<std::size_t>(p.ring) + 1];
    for (std::size_t k = 1; k < base.first.size(); ++k) base.first[k] += base.first[k - 1];
    base.steady.resize(base.first.back());
    std::vector<std::size_t> next(base.first.begin(), base.first.end() - 1);
    for (std::size_t i = 0; i < base.visited.size(); ++i) {
        const VisitedPixel& p = base.visited[i];
        if (p.steady_but_for_rim)
            base.steady[next[static_cast<std::size_t>(p.ring)]++] = i;
        else
            base.unsteady.push_back(i);
    }
    return base;
}

// A picture's side for the disc of `geometry` (the gathered one with its
// own rim blur): the steady pixels away from the blur, their values sorted
// ring by ring, and the others, as one gathering for this disc sorts them.
void gather_side(const GreyImage& image, const OpeningGeometry& geometry, const ZoneRadii& zone,
                 const GatheredBase& base, double spare_px, GatheredSide& side, std::vector<std::size_t>& counts) {
    const PixelMeasure pixel(geometry, zone);
    const bool blurred = pixel.near_rim(base.farthest_px, spare_px);
    auto steady = [&](const VisitedPixel& p) { return p.steady_but_for_rim && !(blurred && pixel.near_rim(p.r, spare_px)); };
    // Each ring's steady count, and the rings that hold any.
    const std::size_t rings = base.first.size() - 1;
    counts.assign(rings, 0);
    std::size_t ring_count = 0;
    for (std::size_t k = 0; k < rings; ++k) {
        for (std::size_t i = base.first[k]; i < base.first[k + 1]; ++i)
            if (!blurred || steady(base.visited[base.steady[i]])) ++counts[k];
        if (counts[k] > 0) ring_count = k + 1;
    }
    side.first.assign(ring_count + 1, 0);
    for (std::size_t k = 0; k < ring_count; ++k) side.first[k + 1] = side.first[k] + counts[k];
    // The picture read row by row, as the pixels were visited, then ring
    // by ring.
    side.values.resize(base.index.size());
    for (std::size_t i = 0; i < base.index.size(); ++i) side.values[i] = image.grey[base.index[i]];
    side.sorted.resize(side.first.back());
    std::size_t out = 0;
    for (std::size_t k = 0; k < ring_count; ++k)
        for (std::size_t i = base.first[k]; i < base.first[k + 1]; ++i)
            if (!blurred || steady(base.visited[base.steady[i]])) side.sorted[out++] = side.values[base.steady[i]];
    sort_each_ring(side.sorted, side.first, side.keys, side.spare_keys);
    side.running.resize(side.sorted.size() + 1);
    double sum = 0;
    float brightest = -std::numeric_limits<float>::infinity();
    side.running[0] = 0;
    for (std::size_t i = 0; i < side.sorted.size(); ++i) {
        sum += side.sorted[i];
        side.running[i + 1] = sum;
        brightest = std::max(brightest, side.sorted[i]);
    }
    side.brightest = brightest;
    side.unsteady.clear();
    if (!blurred) {
        side.unsteady = base.unsteady;
    } else {
        for (std::size_t i = 0; i < base.visited.size(); ++i)
            if (!steady(base.visited[i])) side.unsteady.push_back(i);
    }
}

// One side's measure for one moved disc (moved by at most the gathering's
// spare): the unsteady pixels placed again, then each ring's median,
// median absolute deviation and mean with outliers replaced, as
// robust_ring_means finds them, from the steady values' sorted order.
OpeningMeasure measure_gathered(const OpeningGeometry& geometry, const ZoneRadii& zone, int side, const GatheredBase& base, const GatheredSide& gathered,
                                const std::vector<double>& ring_areas, std::vector<std::pair<int, float>>& placed,
                                std::vector<std::pair<int, float>>& by_ring, std::vector<double>& deviations) {
    const VirtualSector sector(geometry, zone, side);
    const PixelMeasure pixel(geometry, zone);
    placed.clear();
    float brightest = gathered.brightest;
    for (const std::size_t i : gathered.unsteady) {
        const VisitedPixel& p = base.visited[i];
        double r = 0;
        if (!sector.holds(p.x, p.y, r)) continue;
        placed.emplace_back(pixel.ring(r), PixelMeasure::divided(gathered.values[i], pixel.kept(r)));
        brightest = std::max(brightest, placed.back().second);
    }
    // By ring (counted out), each ring's values ascending: a few, or next
    // to the rim's blur many.
    {
        int highest = -1;
        for (const auto& p : placed) highest = std::max(highest, p.first);
        std::vector<std::size_t> start(static_cast<std::size_t>(highest) + 2, 0);
        for (const auto& p : placed) ++start[static_cast<std::size_t>(p.first) + 1];
        for (std::size_t k = 1; k < start.size(); ++k) start[k] += start[k - 1];
        by_ring.resize(placed.size());
        for (const auto& p : placed) by_ring[start[static_cast<std::size_t>(p.first)]++] = p;
        placed.swap(by_ring);
        for (std::size_t k = 0; k + 1 < start.size(); ++k) {
            const std::size_t from = k == 0 ? 0 : start[k - 1];
            if (start[k] - from > 16) {
                std::sort(placed.begin() + static_cast<std::ptrdiff_t>(from),
                          placed.begin() + static_cast<std::ptrdiff_t>(start[k]),
                          [](const auto& a, const auto& b) { return a.second < b.second; });
                continue;
            }
            for (std::size_t i = from + 1; i < start[k]; ++i) {
                const float v = placed[i].second;
                std::size_t j = i;
                for (; j > from && v < placed[j - 1].second; --j) placed[j].second = placed[j - 1].second;
                placed[j].second = v;
            }
        }
    }
    const std::size_t steady_rings = gathered.first.size() - 1;
    const std::size_t ring_count =
        std::max(steady_rings, placed.empty() ? std::size_t{0} : static_cast<std::size_t>(placed.back().first) + 1);
    OpeningMeasure measure;
    measure.pixels = static_cast<int>(gathered.sorted.size() + placed.size());
    if (measure.pixels == 0) return measure;
    std::vector<double> means(ring_count, std::numeric_limits<double>::quiet_NaN());
    std::size_t next_placed = 0;
    for (std::size_t k = 0; k < ring_count; ++k) {
        const float* s = gathered.sorted.data();
        std::size_t s_from = 0, ns = 0;
        if (k < steady_rings) {
            s_from = gathered.first[k];
            ns = gathered.first[k + 1] - s_from;
        }
        const std::size_t u_from = next_placed;
        while (next_placed < placed.size() && static_cast<std::size_t>(placed[next_placed].first) == k) ++next_placed;
        const std::size_t nu = next_placed - u_from;
        const std::size_t n = ns + nu;
        if (n == 0) continue;
        const float* steady = s + s_from;
        const auto* unsteady = placed.data() + u_from;
        const double median = kth_of_two([&](std::size_t i) { return static_cast<double>(steady[i]); }, ns,
                                         [&](std::size_t j) { return static_cast<double>(unsteady[j].second); }, nu,
                                         n / 2);
        // The distances from the median: the steady values below it going
        // down and those above going up are both ascending.
        const std::size_t below =
            static_cast<std::size_t>(std::lower_bound(steady, steady + ns, median,
                                                      [](float v, double m) { return static_cast<double>(v) < m; }) -
                                     steady);
        deviations.clear();
        for (std::size_t j = 0; j < nu; ++j) deviations.push_back(std::abs(unsteady[j].second - median));
        std::sort(deviations.begin(), deviations.end());
        auto down = [&](std::size_t i) { return median - steady[below - 1 - i]; };
        auto up = [&](std::size_t i) { return steady[below + i] - median; };
        auto steady_deviation = [&](std::size_t q) { return kth_of_two(down, below, up, ns - below, q); };
        const double deviation = static_cast<float>(
            kth_of_two(steady_deviation, ns, [&](std::size_t j) { return deviations[j]; }, nu, n / 2));
        const double limit = std::max({4 * 1.4826 * deviation, 0.1 * std::abs(median),
                                       0.02 * static_cast<double>(brightest)});
        auto kept = [&](float v) { return std::abs(v - median) <= limit; };
        // An outlier counts as its ring's median: the ring keeps its area.
        const float* low = std::partition_point(steady, steady + ns, [&](float v) { return !kept(v) && v < median; });
        const float* high = std::partition_point(low, steady + ns, [&](float v) { return v <= median || kept(v); });
        const std::size_t lo = static_cast<std::size_t>(low - s), hi = static_cast<std::size_t>(high - s);
        double ring_sum = gathered.running[hi] - gathered.running[lo] + static_cast<double>(ns - (hi - lo)) * median;
        for (std::size_t j = 0; j < nu; ++j) {
            const float v = unsteady[j].second;
            ring_sum += kept(v) ? static_cast<double>(v) : median;
        }
        means[k] = ring_sum / static_cast<double>(n);
    }
    measure.mean = area_weighted_mean(means, ring_areas);
    return measure;
}

}  // namespace

OpeningGeometry moved(const OpeningGeometry& geometry, const DiscMove& move) {
    OpeningGeometry result = geometry;
    result.disc.centre_x_px += move.along_px * std::cos(geometry.cut_angle_rad);
    result.disc.centre_y_px += move.along_px * std::sin(geometry.cut_angle_rad);
    result.disc.radius_px += move.grow_px;
    return result;
}

ZoneOpenings measure_openings(const GreyImage& image, const OpeningGeometry& geometry, const ZoneRadii& zone) {
    // The mask's levels are the disc's in the windows' light, the same for
    // both sides.
    return measure_with_levels(image, geometry, zone, levels_of(image, geometry));
}

// How a series' openings are found on each picture: from one gathering
// of the virtual windows' pixels; from each disc's own placed pixels (the
// moves too large to gather once, or a mask's windows found in the
// series' light); or, a mask's windows seen on each picture itself, by
// placing them on each.
struct MovedOpenings::Layout {
    enum class Kind { gathered, placed, on_each_picture };
    Kind kind = Kind::on_each_picture;
    int width_px = 0, height_px = 0;
    OpeningGeometry geometry;
    std::vector<ZoneRadii> zones;
    std::vector<DiscMove> moves;
    std::vector<std::vector<std::vector<double>>> ring_areas;          // [move][zone]
    double spare_px = 0;
    std::vector<std::vector<GatheredBase>> gathered;                   // [zone][side]
    std::vector<std::vector<std::vector<std::vector<PlacedPixel>>>> placed;  // [move][zone][side]
};

MovedOpenings::MovedOpenings(int width_px, int height_px, const OpeningGeometry& geometry,
                             const std::vector<ZoneRadii>& zones, const std::vector<DiscMove>& moves)
    : layout_(std::make_unique<Layout>()) {
    Layout& l = *layout_;
    l.width_px = width_px;
    l.height_px = height_px;
    l.geometry = geometry;
    l.zones = zones;
    l.moves = moves;
    std::vector<OpeningGeometry> geometries;
    for (const DiscMove& move : moves) geometries.push_back(moved(geometry, move));
    for (const OpeningGeometry& g : geometries) {
        std::vector<std::vector<double>>& areas = l.ring_areas.emplace_back();
        for (const ZoneRadii& zone : zones) areas.push_back(ring_areas_of(g, zone));
    }
    double spare_px = 0;
    for (const DiscMove& move : moves) spare_px = std::max(spare_px, std::abs(move.along_px) + std::abs(move.grow_px));
    // Room for the rounding of the moved discs' numbers.
    spare_px += 1e-6;
    if (geometry.physical_mask && !geometry.window_light) return;
    if (geometry.physical_mask || !(spare_px < 0.5)) {
        l.kind = Layout::Kind::placed;
        // Each disc's levels once for every zone.
        for (const OpeningGeometry& g : geometries) {
            const Levels levels = g.physical_mask ? disc_levels(*g.window_light, g.disc) : Levels{};
            auto& by_zone = l.placed.emplace_back();
            for (const ZoneRadii& zone : zones) {
                auto& sides = by_zone.emplace_back();
                for (const int side : {-1, 1})
                    sides.push_back(placed_pixels(width_px, height_px, g.window_light, g, zone, side, levels));
            }
        }
        return;
    }
    l.kind = Layout::Kind::gathered;
    l.spare_px = spare_px;
    for (const ZoneRadii& zone : zones) {
        auto& sides = l.gathered.emplace_back();
        for (const int side : {-1, 1})
            sides.push_back(gather_base(width_px, height_px, geometry, zone, side, spare_px));
    }
}

MovedOpenings::~MovedOpenings() = default;
MovedOpenings::MovedOpenings(MovedOpenings&&) noexcept = default;
MovedOpenings& MovedOpenings::operator=(MovedOpenings&&) noexcept = default;

std::vector<std::vector<ZoneOpenings>> MovedOpenings::measure(const GreyImage& image, const Disc& disc) const {
    const Layout& l = *layout_;
    const Disc& own = l.geometry.disc;
    const bool same_place =
        disc.centre_x_px == own.centre_x_px && disc.centre_y_px == own.centre_y_px && disc.radius_px == own.radius_px;
    // A gathering serves any rim blur, placed pixels only their own.
    if (image.width_px != l.width_px || image.height_px != l.height_px || !same_place ||
        (l.kind != Layout::Kind::gathered && !(disc.edge_blur_px == own.edge_blur_px))) {
        OpeningGeometry geometry = l.geometry;
        geometry.disc = disc;
        return MovedOpenings(image.width_px, image.height_px, geometry, l.zones, l.moves).measured(image, disc);
    }
    return measured(image, disc);
}

std::vector<std::vector<ZoneOpenings>> MovedOpenings::measured(const GreyImage& image, const Disc& disc) const {
    const Layout& l = *layout_;
    std::vector<std::vector<ZoneOpenings>> result(l.moves.size(), std::vector<ZoneOpenings>(l.zones.size()));
    for (std::size_t m = 0; m < l.moves.size(); ++m)
        for (std::size_t z = 0; z < l.zones.size(); ++z) result[m][z].ring_areas = l.ring_areas[m][z];
    switch (l.kind) {
        case Layout::Kind::on_each_picture:
            for (std::size_t m = 0; m < l.moves.size(); ++m) {
                const OpeningGeometry g = moved(l.geometry, l.moves[m]);
                const Levels levels = levels_of(image, g);
                for (std::size_t z = 0; z < l.zones.size(); ++z) result[m][z] = measure_with_levels(image, g, l.zones[z], levels);
            }
            break;
        case Layout::Kind::placed: {
            std::vector<float> values;
            std::vector<int> rings;
            for (std::size_t m = 0; m < l.moves.size(); ++m)
                for (std::size_t z = 0; z < l.zones.size(); ++z) {
                    ZoneOpenings& openings = result[m][z];
                    openings.left = measure_placed(image, l.placed[m][z][0], openings.ring_areas, values, rings);
                    openings.right = measure_placed(image, l.placed[m][z][1], openings.ring_areas, values, rings);
                }
            break;
        }
        case Layout::Kind::gathered: {
            // The disc's own rim blur decides which pixels near the rim
            // are placed again.
            OpeningGeometry g = l.geometry;
            g.disc = disc;
            std::vector<OpeningGeometry> geometries;
            for (const DiscMove& move : l.moves) geometries.push_back(moved(g, move));
            GatheredSide gathered;
            std::vector<std::size_t> counts;
            std::vector<std::pair<int, float>> placed, by_ring;
            std::vector<double> deviations;
            for (std::size_t z = 0; z < l.zones.size(); ++z)
                for (const int side : {-1, 1}) {
                    const GatheredBase& base = l.gathered[z][side < 0 ? 0 : 1];
                    gather_side(image, g, l.zones[z], base, l.spare_px, gathered, counts);
                    for (std::size_t m = 0; m < l.moves.size(); ++m) {
                        ZoneOpenings& openings = result[m][z];
                        (side < 0 ? openings.left : openings.right) =
                            measure_gathered(geometries[m], l.zones[z], side, base, gathered,
                                             openings.ring_areas, placed, by_ring, deviations);
                    }
                }
            break;
        }
    }
    return result;
}

std::vector<std::vector<ZoneOpenings>> measure_moved_openings(const GreyImage& image, const OpeningGeometry& geometry,
                                                              const std::vector<ZoneRadii>& zones,
                                                              const std::vector<DiscMove>& moves) {
    return MovedOpenings(image.width_px, image.height_px, geometry, zones, moves).measure(image, geometry.disc);
}

bool looks_masked(const GreyImage& image, const Disc& disc) {
    std::vector<float> values;
    // Some seven thousand pixels: the lit share decides with a wide margin.
    const int step = std::max(1, static_cast<int>(disc.radius_px / 50));
    const int x0 = std::max(0, static_cast<int>(disc.centre_x_px - disc.radius_px));
    const int x1 = std::min(image.width_px - 1, static_cast<int>(disc.centre_x_px + disc.radius_px));
    const int y0 = std::max(0, static_cast<int>(disc.centre_y_px - disc.radius_px));
    const int y1 = std::min(image.height_px - 1, static_cast<int>(disc.centre_y_px + disc.radius_px));
    inside_disc(disc, 0.97, step, x0, x1, y0, y1, [&](int x, int y) { values.push_back(image.at(x, y)); });
    if (values.empty()) return false;
    // Two ranks of the sorted values, the higher one first: the lower one
    // then lies among the values before it.
    const std::size_t bright_at = values.size() * 95 / 100;
    const double bright = kth_smallest(values.data(), values.size(), bright_at);
    const std::size_t dark_at = values.size() / 20;
    const double dark = dark_at < bright_at ? kth_smallest(values.data(), bright_at, dark_at) : bright;
    std::size_t lit = 0;
    for (const float v : values)
        if (v > dark + 0.2 * (bright - dark)) ++lit;
    // Without a mask at least the lit half of the disc is bright.
    return static_cast<double>(lit) < 0.33 * static_cast<double>(values.size());
}

}  // namespace knifeedge::imaging
