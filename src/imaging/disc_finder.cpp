// The disc finder: edge points with their gradients on a copy shrunk to
// about 400 px and smoothed, the circle with most edge points pointing at its centre
// (RANSAC, a fixed seed, so a picture always gives the same disc), then
// the steepest outward fall along 720 rays at full resolution and a
// geometric least-squares circle through those falls, outliers dropped.
#include "imaging/disc_finder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <vector>

namespace knifeedge::imaging {

namespace {

struct EdgePoint {
    double x, y;    // pixels of the shrunk copy
    double gx, gy;  // unit gradient, towards the brighter side
};

struct Circle {
    double cx = 0, cy = 0, r = 0;
};

struct Fall {
    double x, y;       // full-resolution pixels
    double angle;      // of the ray, radians
    double strength;   // the fall's steepness
    double sigma_px;   // the width of the edge, as the sigma of a Gaussian blur
};


// A small deterministic generator: the same picture, the same disc.
struct Random {
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(next() % n); }
};

std::optional<Circle> circle_through(const EdgePoint& a, const EdgePoint& b, const EdgePoint& c) {
    const double d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    if (std::abs(d) < 1e-9) return std::nullopt;
    const double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    Circle circle;
    circle.cx = (a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d;
    circle.cy = (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d;
    circle.r = distance_of(a.x - circle.cx, a.y - circle.cy);
    return circle;
}

// The gradient points from the edge towards the centre: the disc is the
// bright side.
bool points_inward(const EdgePoint& p, const Circle& c, double min_cos) {
    const double dx = c.cx - p.x, dy = c.cy - p.y;
    const double length = distance_of(dx, dy);
    if (length <= 0) return false;
    return (dx * p.gx + dy * p.gy) / length >= min_cos;
}

// A binomial blur (1 4 6 4 1) across and down: a noisy picture's pixels
// make no edge points of their own.
GreyImage smoothed(const GreyImage& image) {
    constexpr float kernel[5] = {1 / 16.f, 4 / 16.f, 6 / 16.f, 4 / 16.f, 1 / 16.f};
    const int w = image.width_px, h = image.height_px;
    GreyImage across(w, h), down(w, h);
    // Each sum taken in the kernel's order; away from the borders no index
    // needs clamping.
    for (int y = 0; y < h; ++y) {
        const float* in = image.grey.data() + static_cast<std::size_t>(y) * w;
        float* out = across.grey.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            if (x >= 2 && x + 2 < w) {
                const float* p = in + x;
                float v = 0;
                v += kernel[0] * p[-2];
                v += kernel[1] * p[-1];
                v += kernel[2] * p[0];
                v += kernel[3] * p[1];
                v += kernel[4] * p[2];
                out[x] = v;
                continue;
            }
            float v = 0;
            for (int t = -2; t <= 2; ++t) v += kernel[t + 2] * in[std::clamp(x + t, 0, w - 1)];
            out[x] = v;
        }
    }
    for (int y = 0; y < h; ++y) {
        const float* rows[5];
        for (int t = -2; t <= 2; ++t) rows[t + 2] = across.grey.data() + static_cast<std::size_t>(std::clamp(y + t, 0, h - 1)) * w;
        const float *r0 = rows[0], *r1 = rows[1], *r2 = rows[2], *r3 = rows[3], *r4 = rows[4];
        float* out = down.grey.data() + static_cast<std::size_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            float v = 0;
            v += kernel[0] * r0[x];
            v += kernel[1] * r1[x];
            v += kernel[2] * r2[x];
            v += kernel[3] * r3[x];
            v += kernel[4] * r4[x];
            out[x] = v;
        }
    }
    return down;
}

// The 99.5th percentile of `values` (the one at index n - 1 - n / 200 once
// sorted): the least of the n / 200 + 1 largest, kept in a heap.
float high_percentile(const std::vector<float>& values) {
    const std::size_t keep = values.size() / 200 + 1;
    std::vector<float> largest(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(keep));
    std::make_heap(largest.begin(), largest.end(), std::greater<float>());
    for (std::size_t i = keep; i < values.size(); ++i)
        if (values[i] > largest.front()) {
            std::pop_heap(largest.begin(), largest.end(), std::greater<float>());
            largest.back() = values[i];
            std::push_heap(largest.begin(), largest.end(), std::greater<float>());
        }
    return largest.front();
}

std::vector<EdgePoint> edge_points(const GreyImage& picture) {
    const GreyImage image = smoothed(picture);
    const int w = image.width_px, h = image.height_px;
    std::vector<float> magnitude(static_cast<std::size_t>(w) * h, 0);
    std::vector<float> gx(magnitude.size(), 0), gy(magnitude.size(), 0);
    for (int y = 1; y + 1 < h; ++y)
        for (int x = 1; x + 1 < w; ++x) {
            auto p = [&](int dx, int dy) { return image.at(x + dx, y + dy); };
            const float sx = (p(1, -1) + 2 * p(1, 0) + p(1, 1)) - (p(-1, -1) + 2 * p(-1, 0) + p(-1, 1));
            const float sy = (p(-1, 1) + 2 * p(0, 1) + p(1, 1)) - (p(-1, -1) + 2 * p(0, -1) + p(1, -1));
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            gx[i] = sx;
            gy[i] = sy;
            magnitude[i] = distance_of(sx, sy);
        }
    const float threshold = 0.25f * high_percentile(magnitude);
    std::vector<EdgePoint> points;
    if (!(threshold > 0)) return points;
    for (int y = 2; y + 2 < h; ++y)
        for (int x = 2; x + 2 < w; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * w + x;
            const float m = magnitude[i];
            if (m < threshold) continue;
            // Thin the edge: a maximum along its gradient.
            const int sx = static_cast<int>(std::lround(gx[i] / m)), sy = static_cast<int>(std::lround(gy[i] / m));
            const std::size_t ahead = static_cast<std::size_t>((y + sy) * w + (x + sx));
            const std::size_t behind = static_cast<std::size_t>((y - sy) * w + (x - sx));
            if (magnitude[ahead] > m || magnitude[behind] > m) continue;
            points.push_back({static_cast<double>(x), static_cast<double>(y), gx[i] / m, gy[i] / m});
        }
    return points;
}

Circle fit_circle(const std::vector<Fall>& points, Circle start, bool radius_fixed);

// Up to 2000 of the picture's bright pixels (above half its 99.5th
// percentile): all the light comes from the mirror, so the disc holds them.
std::vector<EdgePoint> bright_points(const GreyImage& image) {
    const float threshold = 0.5f * high_percentile(image.grey);
    std::vector<EdgePoint> points;
    for (int y = 0; y < image.height_px; ++y)
        for (int x = 0; x < image.width_px; ++x)
            if (image.at(x, y) > threshold) points.push_back({static_cast<double>(x), static_cast<double>(y), 0, 0});
    std::vector<EdgePoint> kept;
    const std::size_t step = std::max<std::size_t>(1, points.size() / 2000);
    for (std::size_t i = 0; i < points.size(); i += step) kept.push_back(points[i]);
    return kept;
}

// True when no more than 10 % of the bright points lie outside the circle
// grown by 6 % and 2 px (a circle through a short arc is placed roughly).
bool holds_the_light(const Circle& c, const std::vector<EdgePoint>& bright) {
    std::size_t outside = 0;
    for (const EdgePoint& p : bright)
        if (distance_of(p.x - c.cx, p.y - c.cy) > 1.06 * c.r + 2) ++outside;
    return static_cast<double>(outside) <= 0.1 * static_cast<double>(bright.size());
}

// How near a circle an edge point lies to count for it, and how nearly its
// gradient points at the centre.
constexpr double tolerance = 1.5, min_cos = 0.8;
// Whether a point counts for a circle: within `tolerance` of it and
// its gradient pointing inward.  Both are judged on squares first, with
// margins far above their rounding, and only a point on a margin takes
// the square root and the division, so that each point counts for a
// circle exactly when it would by the distance and the cosine.
struct Counter {
    Circle c;
    double fail_above, fail_below, pass_below, pass_above;  // squared distances
    explicit Counter(const Circle& circle) : c(circle) {
        const double margin = 1e-6 * (c.r + tolerance);
        const double high = c.r + tolerance, low = c.r - tolerance;
        fail_above = (high + margin) * (high + margin);
        fail_below = low - margin > 0 ? (low - margin) * (low - margin) : -1;
        pass_below = (high - margin) * (high - margin);
        pass_above = low + margin > 0 ? (low + margin) * (low + margin) : -1;
    }
    bool counts(const EdgePoint& p) const {
        const double dx = c.cx - p.x, dy = c.cy - p.y;
        const double squared = dx * dx + dy * dy;
        if (squared > fail_above || squared < fail_below) return false;
        if (!(squared < pass_below && squared > pass_above) && !(std::abs(std::sqrt(squared) - c.r) < tolerance))
            return false;
        const double dot = dx * p.gx + dy * p.gy;
        if (!(dot > 0)) return false;
        const double bound = min_cos * min_cos * squared;
        if (dot * dot > bound * (1 + 1e-9)) return true;
        if (dot * dot < bound * (1 - 1e-9)) return false;
        return points_inward(p, c, min_cos);
    }
};

// The circle fitted to its own inliers among all edge points, twice.
Circle fitted_to_inliers(const std::vector<EdgePoint>& all, const std::vector<EdgePoint>& bright, Circle best,
                         double min_r, double max_r) {
    for (int round = 0; round < 2; ++round) {
        std::vector<Fall> inliers;
        const Counter counter(best);
        for (const EdgePoint& p : all)
            if (counter.counts(p)) inliers.push_back(Fall{p.x, p.y, 0, 1, 0});
        if (inliers.size() < 12) break;
        const Circle refitted = fit_circle(inliers, best, false);
        if (!(refitted.r >= min_r && refitted.r <= max_r) || !holds_the_light(refitted, bright)) break;
        best = refitted;
    }
    return best;
}

std::optional<Circle> ransac_circle(const std::vector<EdgePoint>& all, const std::vector<EdgePoint>& bright, double min_r,
                                    double max_r) {
    if (all.size() < 3) return std::nullopt;
    Random random;
    // At most 1000 points are counted: enough for the largest arc.
    std::vector<EdgePoint> points;
    const std::size_t step = std::max<std::size_t>(1, all.size() / 1000);
    for (std::size_t i = 0; i < all.size(); i += step) points.push_back(all[i]);
    Circle best;
    std::size_t best_count = 0;
    for (int trial = 0; trial < 2000; ++trial) {
        const EdgePoint& a = points[random.below(points.size())];
        const EdgePoint& b = points[random.below(points.size())];
        const EdgePoint& c = points[random.below(points.size())];
        const auto circle = circle_through(a, b, c);
        if (!circle || circle->r < min_r || circle->r > max_r) continue;
        if (!points_inward(a, *circle, min_cos) || !points_inward(b, *circle, min_cos) ||
            !points_inward(c, *circle, min_cos))
            continue;
        // A circle that can no longer beat the best is given up.
        const Counter counter(*circle);
        std::size_t count = 0;
        for (std::size_t i = 0; i < points.size() && count + (points.size() - i) > best_count; ++i)
            if (counter.counts(points[i])) ++count;
        if (count > best_count && holds_the_light(*circle, bright)) {
            best_count = count;
            best = *circle;
            // A circle through a third of all edge points is the rim: no
            // other edge of a shadowgram is that long.
            if (3 * best_count >= points.size() && trial >= 100) break;
        }
    }
    if (best_count < 12) return std::nullopt;
    return fitted_to_inliers(all, bright, best, min_r, max_r);
}


// The circle whose centre most edge points' gradients point at, for a
// picture whose rim shows too little for RANSAC against longer straight
// edges (behind a mask, one lit window's sides are longer than its arc of
// the rim): each point votes for the cells along its gradient, towards
// the bright side, from min_r to max_r away.  The votes of a straight
// edge's points lie on parallel lines, a few to a cell; those of an arc,
// however short, all cross at its centre.  The radius is the distance at
// which most of the points that point at that centre lie.  Nullopt when no
// centre gathers a dozen votes and four times any cell's share.
std::optional<Circle> voted_circle(const std::vector<EdgePoint>& all, const std::vector<EdgePoint>& bright, int width,
                                   int height, double min_r, double max_r) {
    std::vector<int> votes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    std::size_t cast = 0;
    // At most some four thousand points vote: a rim's arc keeps hundreds,
    // and a picture of noise costs no more than a picture.
    const std::size_t step = std::max<std::size_t>(1, all.size() / 4000);
    for (std::size_t i = 0; i < all.size(); i += step) {
        const EdgePoint& p = all[i];
        std::size_t last = votes.size();
        for (double t = min_r; t <= max_r; t += 0.5) {
            const long x = std::lround(p.x + p.gx * t), y = std::lround(p.y + p.gy * t);
            if (x < 0 || y < 0 || x >= width || y >= height) break;
            const std::size_t cell = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            if (cell == last) continue;
            ++votes[cell];
            ++cast;
            last = cell;
        }
    }
    // The votes of each 3 x 3 block of cells; the block with most.
    int best = 0, best_x = 0, best_y = 0;
    for (int y = 1; y + 1 < height; ++y)
        for (int x = 1; x + 1 < width; ++x) {
            int sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += votes[static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x + dx)];
            if (sum > best) {
                best = sum;
                best_x = x;
                best_y = y;
            }
        }
    const double mean_block = 9.0 * static_cast<double>(cast) / static_cast<double>(votes.size());
    if (best < 12 || best < 4 * mean_block) return std::nullopt;
    // The distances of the points that point at the centre, by whole
    // pixels; the three neighbouring pixels with most.
    const double cx = best_x, cy = best_y;
    std::vector<int> at(static_cast<std::size_t>(std::ceil(max_r)) + 3, 0);
    for (const EdgePoint& p : all) {
        const double d = distance_of(p.x - cx, p.y - cy);
        if (d < min_r || d > max_r || !points_inward(p, Circle{cx, cy, d}, min_cos)) continue;
        ++at[static_cast<std::size_t>(std::lround(d))];
    }
    int most = 0;
    std::size_t radius = 0;
    for (std::size_t k = 1; k + 1 < at.size(); ++k)
        if (const int n = at[k - 1] + at[k] + at[k + 1]; n > most) {
            most = n;
            radius = k;
        }
    if (most < 12) return std::nullopt;
    const Circle circle{cx, cy, static_cast<double>(radius)};
    if (!holds_the_light(circle, bright)) return std::nullopt;
    return fitted_to_inliers(all, bright, circle, min_r, max_r);
}

// Along `rays` rays from the centre, the steepest outward fall within `band_px`
// of the circle, to a tenth of a pixel.  Each ray's profile is averaged
// over three pixels across the ray and smoothed along it, so that a noisy
// picture's single pixels make no fall of their own.
std::vector<Fall> falls_along_rays(const GreyImage& image, const Circle& c, double band_px, int rays = 720) {
    constexpr double step = 0.5;
    std::vector<Fall> falls;
    const int samples = static_cast<int>(std::ceil(2 * band_px / step)) + 1;
    std::vector<double> profile(static_cast<std::size_t>(samples)), smooth(profile.size());
    // Every fit looks along the same 720 rays: their directions once.
    struct Direction {
        double angle, ux, uy;
    };
    static const std::vector<Direction> usual = [] {
        std::vector<Direction> directions;
        for (int k = 0; k < 720; ++k) {
            const double angle = 2 * std::numbers::pi * k / 720;
            directions.push_back({angle, std::cos(angle), std::sin(angle)});
        }
        return directions;
    }();
    for (int k = 0; k < rays; ++k) {
        Direction direction;
        if (rays == 720) {
            direction = usual[static_cast<std::size_t>(k)];
        } else {
            direction.angle = 2 * std::numbers::pi * k / rays;
            direction.ux = std::cos(direction.angle);
            direction.uy = std::sin(direction.angle);
        }
        const double angle = direction.angle, ux = direction.ux, uy = direction.uy;
        const double start = c.r - band_px;
        // A ray whose samples all lie a pixel or more inside the picture
        // reads them unchecked: its ends' corners bound them.
        bool inside = true;
        for (const double r : {start, start + (samples - 1) * step})
            for (const double t : {-1.0, 1.0}) {
                const double x = c.cx + ux * r - uy * t, y = c.cy + uy * r + ux * t;
                inside = inside && x >= 1 && y >= 1 && x < image.width_px - 2 && y < image.height_px - 2;
            }
        for (int s = 0; s < samples; ++s) {
            const double r = start + s * step;
            const double x = c.cx + ux * r, y = c.cy + uy * r;
            // The three samples across the ray, at (x - uy t, y + ux t) for
            // t = -1, 0 and 1, added in that order.
            const auto across = [&](auto sample) {
                const double first = sample(x + uy, y - ux);
                const double middle = sample(x, y);
                const double last = sample(x - uy, y + ux);
                return (first + middle + last) / 3;
            };
            profile[static_cast<std::size_t>(s)] =
                inside ? across([&](double sx, double sy) { return sample_bilinear_inside(image, sx, sy); })
                       : across([&](double sx, double sy) { return sample_bilinear(image, sx, sy); });
        }
        for (int s = 0; s < samples; ++s) {
            double sum = 0, weight = 0;
            if (s >= 2 && s + 2 < samples) {
                const double* p = profile.data() + s;
                sum += 1.0 * p[-2];
                sum += 2.0 * p[-1];
                sum += 3.0 * p[0];
                sum += 2.0 * p[1];
                sum += 1.0 * p[2];
                weight = 9;
            } else {
                for (int t = -2; t <= 2; ++t) {
                    const int i = s + t;
                    if (i < 0 || i >= samples) continue;
                    const double w = 3 - std::abs(t);
                    sum += w * profile[static_cast<std::size_t>(i)];
                    weight += w;
                }
            }
            smooth[static_cast<std::size_t>(s)] = sum / weight;
        }
        auto drop_at = [&](int s) {
            return (smooth[static_cast<std::size_t>(s - 2)] - smooth[static_cast<std::size_t>(s + 2)]) / (4 * step);
        };
        int best = -1;
        double best_drop = 0;
        for (int s = 3; s + 3 < samples; ++s) {
            const double drop = drop_at(s);
            if (drop > best_drop) {
                best_drop = drop;
                best = s;
            }
        }
        if (best < 4 || best + 4 >= samples) continue;
        const double left = drop_at(best - 1), mid = best_drop, right = drop_at(best + 1);
        const double denominator = left - 2 * mid + right;
        double offset = 0;
        if (denominator < 0) offset = std::clamp(0.5 * (left - right) / denominator, -0.5, 0.5);
        const double r = start + (best + offset) * step;
        // The blur of the edge: the step's height over the steepest raw
        // fall, as for a Gaussian (height / (sqrt(2 pi) sigma)).
        const int reach = std::min({8, best - 1, samples - 2 - best});
        double raw_drop = 0;
        for (int t = best - 2; t <= best + 2; ++t)
            if (t >= 1 && t + 1 < samples)
                raw_drop = std::max(raw_drop, (profile[static_cast<std::size_t>(t - 1)] - profile[static_cast<std::size_t>(t + 1)]) / (2 * step));
        const double height = profile[static_cast<std::size_t>(best - reach)] - profile[static_cast<std::size_t>(best + reach)];
        const double sigma = raw_drop > 0 ? height / (std::sqrt(2 * std::numbers::pi) * raw_drop) : 0;
        falls.push_back({c.cx + ux * r, c.cy + uy * r, angle, best_drop, sigma});
    }
    return falls;
}

// The geometric least-squares circle through the points (Gauss-Newton from
// `start`).
Circle fit_circle(const std::vector<Fall>& points, Circle start, bool radius_fixed) {
    Circle c = start;
    for (int iteration = 0; iteration < 20; ++iteration) {
        // Normal equations of the residuals |p - centre| - r.
        double a[3][3] = {}, b[3] = {};
        for (const Fall& p : points) {
            const double dx = p.x - c.cx, dy = p.y - c.cy;
            const double d = distance_of(dx, dy);
            if (d <= 0) continue;
            const double j[3] = {-dx / d, -dy / d, -1};
            const double residual = d - c.r;
            for (int u = 0; u < 3; ++u) {
                b[u] -= j[u] * residual;
                for (int v = 0; v < 3; ++v) a[u][v] += j[u] * j[v];
            }
        }
        // Solve by Cramer's rule.
        auto det3 = [](const double m[3][3]) {
            return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                   m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
        };
        if (radius_fixed) {
            // Only the centre moves: the upper left two by two.
            a[2][0] = a[2][1] = a[0][2] = a[1][2] = 0;
            a[2][2] = 1;
            b[2] = 0;
        }
        const double det = det3(a);
        if (std::abs(det) < 1e-12) break;
        double delta[3];
        for (int col = 0; col < 3; ++col) {
            double m[3][3];
            for (int u = 0; u < 3; ++u)
                for (int v = 0; v < 3; ++v) m[u][v] = v == col ? b[u] : a[u][v];
            delta[col] = det3(m) / det;
        }
        c.cx += delta[0];
        c.cy += delta[1];
        c.r += delta[2];
        if (std::abs(delta[0]) + std::abs(delta[1]) + std::abs(delta[2]) < 1e-6) break;
    }
    return c;
}

double median_of(std::vector<double> values) {
    if (values.empty()) return 0;
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    return values[middle];
}

// Up to three rounds of falls along rays and the circle through them, the
// first within `first_band_px` of `start`, the others within `band_px`.
// Each round looks from the last one's circle, and the move it makes
// shrinks some twentyfold a round: once a round after the first has moved
// the circle by less than settled_px, the next would move it by about a
// ten-thousandth of a pixel, some tenth of what the falls' positions tell
// even in a clean picture (their scatter, 0.015 px or more, over the
// square root of their number, a few hundred), and the rounds stop.
std::optional<Disc> fitted_to_rim(const GreyImage& image, Circle c, double first_band_px, double band_px, std::string& why,
                                  bool radius_fixed = false) {
    constexpr double settled_px = 0.002;
    std::vector<Fall> kept;
    double band = first_band_px;
    for (int round = 0; round < 3; ++round) {
        const Circle looked_from = c;
        std::vector<Fall> falls = falls_along_rays(image, c, band);
        if (falls.empty()) break;
        // Only the lit arc has a steep fall: a ray into the shadow finds
        // noise.
        std::vector<double> strengths;
        for (const Fall& f : falls) strengths.push_back(f.strength);
        const std::size_t strong_at = strengths.size() * 9 / 10;
        std::nth_element(strengths.begin(), strengths.begin() + static_cast<std::ptrdiff_t>(strong_at), strengths.end());
        const double strong = strengths[strong_at];
        kept.clear();
        for (const Fall& f : falls)
            if (f.strength >= 0.35 * strong) kept.push_back(f);
        for (int pass = 0; pass < 3 && kept.size() >= 8; ++pass) {
            c = fit_circle(kept, c, radius_fixed);
            std::vector<double> residuals;
            for (const Fall& f : kept) residuals.push_back(std::abs(distance_of(f.x - c.cx, f.y - c.cy) - c.r));
            const double limit = std::max(0.5, 3 * 1.4826 * median_of(residuals));
            std::vector<Fall> inliers;
            for (std::size_t i = 0; i < kept.size(); ++i)
                if (residuals[i] <= limit) inliers.push_back(kept[i]);
            kept.swap(inliers);
        }
        band = band_px;
        if (round > 0 && std::max({std::abs(c.cx - looked_from.cx), std::abs(c.cy - looked_from.cy),
                                   std::abs(c.r - looked_from.r)}) < settled_px)
            break;
    }
    if (kept.size() < 24 || !(c.r > 0)) {
        why = "no circle fits the lit edge";
        return std::nullopt;
    }
    Disc disc;
    disc.centre_x_px = c.cx;
    disc.centre_y_px = c.cy;
    disc.radius_px = c.r;
    disc.edge_points = static_cast<int>(kept.size());
    disc.lit_arc_deg = 0.5 * static_cast<double>(kept.size());
    double sum = 0;
    for (const Fall& f : kept) {
        const double r = distance_of(f.x - c.cx, f.y - c.cy) - c.r;
        sum += r * r;
    }
    disc.residual_rms_px = std::sqrt(sum / static_cast<double>(kept.size()));
    std::vector<double> sigmas;
    for (const Fall& f : kept) sigmas.push_back(f.sigma_px);
    disc.edge_blur_px = median_of(sigmas);
    for (const Fall& f : kept) disc.edge_angles_rad.push_back(static_cast<float>(f.angle));
    return disc;
}

}  // namespace

std::optional<Disc> refit_disc(const GreyImage& image, const Disc& start, double band_px) {
    std::string why;
    return fitted_to_rim(image, Circle{start.centre_x_px, start.centre_y_px, start.radius_px}, band_px,
                         std::max(6.0, band_px / 2), why);
}

std::optional<Disc> refit_centre(const GreyImage& image, const Disc& start) {
    std::string why;
    return fitted_to_rim(image, Circle{start.centre_x_px, start.centre_y_px, start.radius_px}, 6, 6, why, true);
}

std::optional<Disc> find_disc_near(const GreyImage& image, const Disc& near) {
    if (image.width_px < 16 || image.height_px < 16 || !(near.radius_px > 0)) return std::nullopt;
    const int largest = std::max(image.width_px, image.height_px);
    const int factor = std::max(1, (largest + 399) / 400);
    // The start is a fitted rim, not a coarse circle: every round looks
    // as near it as find_disc's last two rounds do.
    const double band = std::max(6.0, 1.5 * factor + 4);
    std::string why;
    auto fitted = fitted_to_rim(image, Circle{near.centre_x_px, near.centre_y_px, near.radius_px}, band, band, why);
    if (!fitted) return std::nullopt;
    const double moved = distance_of(fitted->centre_x_px - near.centre_x_px, fitted->centre_y_px - near.centre_y_px);
    if (!(moved <= 3) || !(std::abs(fitted->radius_px - near.radius_px) <= 0.01 * near.radius_px)) return std::nullopt;
    // Rays that find no rim find noise, scattered over the band.
    if (!(fitted->residual_rms_px <= std::max(0.5, 2 * near.residual_rms_px))) return std::nullopt;
    if (fitted->centre_x_px < 0 || fitted->centre_y_px < 0 || fitted->centre_x_px >= image.width_px ||
        fitted->centre_y_px >= image.height_px)
        return std::nullopt;
    return fitted;
}

std::optional<Disc> find_disc(const GreyImage& image, std::string& why) {
    if (image.width_px < 16 || image.height_px < 16) {
        why = "the picture is too small to hold a mirror";
        return std::nullopt;
    }
    const int largest = std::max(image.width_px, image.height_px);
    const int factor = std::max(1, (largest + 399) / 400);
    const GreyImage small = shrunk(image, factor);
    const std::vector<EdgePoint> points = edge_points(small);
    if (points.size() < 12) {
        why = "no lit edge in the picture";
        return std::nullopt;
    }
    // A disc of 200 px across or more, no larger than the picture.
    const double min_r = 60.0 / factor, max_r = 0.75 * std::max(small.width_px, small.height_px);
    const std::vector<EdgePoint> bright = bright_points(small);
    // The rim fitted at full resolution from a coarse circle, its centre
    // on the picture.
    auto fitted_from = [&](const Circle& coarse, std::string& fault) -> std::optional<Disc> {
        const Circle start{(coarse.cx + 0.5) * factor - 0.5, (coarse.cy + 0.5) * factor - 0.5, coarse.r * factor};
        auto fitted = fitted_to_rim(image, start, std::max(3.0 * factor + 4, 0.08 * start.r),
                                    std::max(6.0, 1.5 * factor + 4), fault);
        if (!fitted) return std::nullopt;
        if (fitted->centre_x_px < 0 || fitted->centre_y_px < 0 || fitted->centre_x_px >= image.width_px ||
            fitted->centre_y_px >= image.height_px) {
            fault = "the disc's centre lies off the picture";
            return std::nullopt;
        }
        return fitted;
    };
    if (const auto coarse = ransac_circle(points, bright, min_r, max_r)) {
        if (auto fitted = fitted_from(*coarse, why)) return fitted;
    } else {
        why = "no circle fits the lit edge";
    }
    // RANSAC's circle may follow a long straight edge where little of the
    // rim shows: the centre the edges' gradients point at instead.
    if (const auto voted = voted_circle(points, bright, small.width_px, small.height_px, min_r, max_r)) {
        std::string fault;
        if (auto fitted = fitted_from(*voted, fault)) return fitted;
    }
    return std::nullopt;
}

}  // namespace knifeedge::imaging
