// Mirror, stage and knife (or grating) in, the grey image out.  For each
// row of the mirror's samples: the field A exp(-2 pi i W) with W the
// round-trip path's shortening in waves, one forward FFT along x (zero-
// padded to twice the row at least) to the knife plane; for each source
// point, the spectrum times the mask's transmission at each knife-plane
// sample (the share of the sample that is clear, so that the image moves
// smoothly with the knife), one inverse FFT, |.|^2 added with the source
// point's weight.  The samples are then averaged into the image's pixels.
// Behind a mask each sample of the field is first scaled by the open share
// of its square, from a grid of points within it.
#include "optics/tester_diffraction.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "optics/couder_mask.h"
#include "optics/fft2d.h"

namespace knifeedge::optics {

namespace {

// The round-trip path's shortening against the sphere of radius L, in mm:
// 2 L - 2 |S - P| with |S - P| - L = (r^2 - 2 L z + z^2) / (|S - P| + L).
long double shortening_mm(const Surface& mirror, long double plane, long double r) {
    const long double z = mirror.sag_mm(static_cast<double>(r));
    const long double distance = std::sqrt(r * r + (plane - z) * (plane - z));
    return -2 * (r * r - 2 * plane * z + z * z) / (distance + plane);
}

// The share of [from, to] (one knife-plane sample) that the transmission
// passes, for a knife covering x < cut.
double knife_share(double from, double to, double cut) {
    return std::clamp((to - cut) / (to - from), 0.0, 1.0);
}

// The clear share of [from, to] for lines clear where (x - phase) / period
// has a fractional part below one half: the integral of the square wave.
double clear_length(double x, const Grating& g) {
    // The clear length in [phase, x] for x >= phase, by whole periods.
    const double u = (x - g.phase_mm) / g.period_mm;
    const double whole = std::floor(u);
    return (whole * 0.5 + std::min(u - whole, 0.5)) * g.period_mm;
}
double grating_share(double from, double to, const Grating& g) {
    return std::clamp((clear_length(to, g) - clear_length(from, g)) / (to - from), 0.0, 1.0);
}

struct SourcePoint {
    double offset_mm, weight;
};

std::vector<SourcePoint> source_points(const Tester& tester, const DiffractionGrid& grid, int wanted) {
    const double width = tester.source_width_mm;
    if (!(width > 0)) return {{0, 1}};
    int count = wanted > 0 ? wanted : static_cast<int>(std::ceil(width / grid.knife_sample_mm));
    count = std::clamp(count, 1, 32);
    std::vector<SourcePoint> points;
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const double t = (i + 0.5) / count * 2 - 1;  // -1 .. 1, midpoints
        // A slit is uniform across its width; a pinhole's chord along the
        // knife's edge is sqrt(1 - t^2) of its diameter.
        const double w = tester.source == SourceShape::pinhole ? std::sqrt(1 - t * t) : 1.0;
        points.push_back({t * width / 2, w});
        total += w;
    }
    for (SourcePoint& p : points) p.weight /= total;
    return points;
}

// The share of the square of side `sample` centred on (x, y) that the
// mask leaves open, from 4 x 4 points within it.
double open_share(const CouderMask& mask, long double x, long double y, long double sample) {
    constexpr int points = 4;
    int open = 0;
    for (int b = 0; b < points; ++b)
        for (int a = 0; a < points; ++a) {
            const long double u = x + ((a + 0.5L) / points - 0.5L) * sample;
            const long double v = y + ((b + 0.5L) / points - 0.5L) * sample;
            if (mask.zone_at(static_cast<double>(u), static_cast<double>(v)) != 0) ++open;
        }
    return static_cast<double>(open) / (points * points);
}

int next_power_of_two(long long n) {
    long long p = 2;
    while (p < n) p *= 2;
    return static_cast<int>(std::min<long long>(p, 1LL << 30));
}

template <class Transmission>
GreyImage diffraction_image(const Surface& mirror, const Tester& tester, int width_px, int height_px,
                            const DiffractionOptions& options, Transmission transmission) {
    if (!image_fits(width_px, height_px)) throw std::invalid_argument("the image is too large or empty");
    const int side = std::min(width_px, height_px);
    const DiffractionGrid grid = diffraction_grid(mirror, tester, options.wavelength_mm, side, options.padding);
    if (const std::string refusal = diffraction_grid_refusal(grid); !refusal.empty())
        throw std::invalid_argument(refusal);

    const int n = grid.samples_across, length = grid.transform;
    const long double diameter = mirror.diameter_mm(), radius = diameter / 2;
    const long double sample = diameter / n;
    const long double plane = static_cast<long double>(mirror.radius_of_curvature_mm()) + tester.offset_mm;
    const long double lambda = options.wavelength_mm;
    const std::vector<SourcePoint> points = source_points(tester, grid, options.source_points);

    // The mirror's field, each sample's amplitude its square's share of
    // the disc.
    std::vector<Sample> rows(static_cast<std::size_t>(n) * length);
    Fft2d fft(length);
    std::vector<Sample> spectrum(static_cast<std::size_t>(n) * length);
    std::vector<float> intensity(static_cast<std::size_t>(n) * n, 0.0f);
    // The samples stand symmetrically about the centre: the path is
    // computed once for the eight samples of each radius.
    auto at = [&](int row, int column) -> Sample& { return rows[static_cast<std::size_t>(row) * length + column]; };
    const int middle = (n + 1) / 2;
    for (int a = 0; a < middle; ++a) {
        const long double y = (n / 2.0L - a - 0.5L) * sample;
        for (int b = a; b < middle; ++b) {
            const long double x = (n / 2.0L - b - 0.5L) * sample;
            const long double r = std::sqrt(x * x + y * y);
            const double share = std::clamp(static_cast<double>((radius - r) / sample) + 0.5, 0.0, 1.0);
            if (share <= 0) continue;
            const long double phase =
                -2 * std::numbers::pi_v<long double> * shortening_mm(mirror, plane, std::min(r, radius)) / lambda;
            const Sample v(static_cast<float>(share * std::cos(phase)), static_cast<float>(share * std::sin(phase)));
            for (int row : {a, n - 1 - a})
                for (int column : {b, n - 1 - b}) {
                    at(row, column) = v;
                    at(column, row) = v;
                }
        }
    }
    // The mask is symmetric left and right and up and down, not across the
    // diagonal: its shares are taken for each sample of a quarter and
    // mirrored into the other three.
    if (options.mask != nullptr) {
        for (int a = 0; a < middle; ++a) {
            const long double y = (n / 2.0L - a - 0.5L) * sample;
            for (int b = 0; b < middle; ++b) {
                const long double x = (n / 2.0L - b - 0.5L) * sample;
                const float open = static_cast<float>(open_share(*options.mask, x, y, sample));
                // The middle row and column of an odd grid are their own mirrors.
                at(a, b) *= open;
                if (n - 1 - b != b) at(a, n - 1 - b) *= open;
                if (n - 1 - a != a) {
                    at(n - 1 - a, b) *= open;
                    if (n - 1 - b != b) at(n - 1 - a, n - 1 - b) *= open;
                }
            }
        }
    }
    fft.forward_rows(rows, 0, n);

    // The transmission at each knife-plane sample, for each source point.
    const double dx = grid.knife_sample_mm;
    std::vector<float> mask(length);
    for (const SourcePoint& point : points) {
        for (int k = 0; k < length; ++k) {
            const int signed_k = k < length / 2 ? k : k - length;
            const double centre = signed_k * dx - point.offset_mm;
            mask[k] = static_cast<float>(transmission(centre - dx / 2, centre + dx / 2));
        }
        std::copy(rows.begin(), rows.end(), spectrum.begin());
        for (int j = 0; j < n; ++j) {
            Sample* row = spectrum.data() + static_cast<std::size_t>(j) * length;
            for (int k = 0; k < length; ++k) row[k] *= mask[k];
        }
        fft.inverse_rows(spectrum, 0, n);
        const float w = static_cast<float>(point.weight);
        for (int j = 0; j < n; ++j) {
            const Sample* row = spectrum.data() + static_cast<std::size_t>(j) * length;
            float* out = intensity.data() + static_cast<std::size_t>(j) * n;
            for (int i = 0; i < n; ++i) out[i] += w * std::norm(row[i]);
        }
    }

    // Samples to pixels: each pixel the mean of its m x m samples.
    GreyImage image;
    image.frame = frame_of(mirror, width_px, height_px);
    const std::size_t pixels = static_cast<std::size_t>(width_px) * height_px;
    image.grey.assign(pixels, 0.0f);
    image.on_mirror.assign(pixels, 0);
    const int m = n / side;
    const int left = (width_px - side) / 2, top = (height_px - side) / 2;
    const float share = 1.0f / static_cast<float>(m * m);
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            float sum = 0;
            for (int b = 0; b < m; ++b)
                for (int a = 0; a < m; ++a)
                    sum += intensity[static_cast<std::size_t>(row * m + b) * n + column * m + a];
            const std::size_t at = static_cast<std::size_t>(row + top) * width_px + column + left;
            image.grey[at] = sum * share;
            const double x = image.frame.x_mm(column + left), y = image.frame.y_mm(row + top);
            image.on_mirror[at] = std::hypot(x, y) <= static_cast<double>(radius) ? 1 : 0;
        }
    }
    return image;
}

}  // namespace

DiffractionGrid diffraction_grid(const Surface& mirror, const Tester& tester, double wavelength_mm, int side_px,
                                 int padding) {
    const double diameter = mirror.diameter_mm();
    const double plane = mirror.radius_of_curvature_mm() + tester.offset_mm;
    // The farthest landing of the geometric rays from the source's edges.
    double reach = 0;
    const double half = tester.source_width_mm / 2;
    constexpr int radii = 256;
    for (int i = 0; i <= radii; ++i) {
        const double r = diameter / 2 * i / radii;
        for (double s : {-half, half}) {
            const double x = landing_x_mm(mirror, tester, r, 0, s);
            if (std::isfinite(x)) reach = std::max(reach, std::fabs(x));
        }
    }
    const double airy_mm = 1.22 * wavelength_mm * plane / diameter;
    const double field_mm = 2 * (reach + 10 * airy_mm);
    // The field of n samples across the mirror is lambda L n / D wide.
    const long double wanted = std::ceil(field_mm * diameter / (wavelength_mm * plane));
    const long long side = std::max(side_px, 2);
    const long long m = std::max<long long>(1, static_cast<long long>(std::ceil(wanted / side)));
    DiffractionGrid grid;
    const long long n = std::min<long long>(m * side, 1LL << 28);
    grid.samples_across = static_cast<int>(n);
    grid.transform = next_power_of_two(std::clamp(padding, 2, 64) * n);
    grid.knife_sample_mm = wavelength_mm * plane / (diameter / n * grid.transform);
    // Two grids of rows of complex samples and the samples' intensities.
    // Counted in 64 bits and capped, so that a 32-bit size (the page's)
    // cannot wrap a grid past the limit into a small one.
    const long double bytes = static_cast<long double>(n) * grid.transform * 2 * sizeof(Sample) +
                              static_cast<long double>(n) * n * sizeof(float);
    grid.bytes = bytes < static_cast<long double>(SIZE_MAX) ? static_cast<std::size_t>(bytes) : SIZE_MAX;
    return grid;
}

std::string diffraction_grid_refusal(const DiffractionGrid& grid) {
    if (grid.bytes <= max_image_bytes) return {};
    char line[160];
    std::snprintf(line, sizeof line, "the diffraction grid of %d x %d samples would need %zu MiB, more than %zu MiB",
                  grid.samples_across, grid.transform, grid.bytes >> 20, max_image_bytes >> 20);
    return line;
}

GreyImage diffraction_foucault_image(const Surface& mirror, const Tester& tester, const Knife& knife, int width_px,
                                     int height_px, const DiffractionOptions& options) {
    return diffraction_image(mirror, tester, width_px, height_px, options,
                             [&](double from, double to) { return knife_share(from, to, knife.cut_mm); });
}

GreyImage diffraction_ronchi_image(const Surface& mirror, const Tester& tester, const Grating& grating, int width_px,
                                   int height_px, const DiffractionOptions& options) {
    if (!(grating.period_mm > 0) || !std::isfinite(grating.period_mm))
        throw std::invalid_argument("the grating needs a positive period");
    return diffraction_image(mirror, tester, width_px, height_px, options,
                             [&](double from, double to) { return grating_share(from, to, grating); });
}

}  // namespace knifeedge::optics
