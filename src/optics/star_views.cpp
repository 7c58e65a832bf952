// Surface and options in, the star's pictures and figures out: the
// wavefront against the reference, its best focus, the pupil sampled on a
// grid wide enough for the blur, the PSF by one FFT, the MTF by one more,
// the encircled energy by sums over the PSF; the perfect mirror the same
// with a flat wavefront.  A series of pictures keeps the fit, the
// wavefront's values and the FFT from one defocus to the next.
#include "optics/star_views.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "optics/encircled_energy.h"
#include "optics/mtf.h"
#include "optics/psf.h"

namespace knifeedge::optics {

namespace {

int next_power_of_two(long long n) {
    long long p = 2;
    while (p < n) p *= 2;
    return static_cast<int>(std::min<long long>(p, 1LL << 30));
}

RadialWavefront best_focus_wavefront(const Surface& surface, const StarOptions& options, double defocus_waves) {
    const RadialWavefront at_focus = at_best_focus(star_wavefront(star_mirror(surface, options)), options.obstruction);
    if (defocus_waves == 0) return at_focus;
    return [at_focus, defocus_waves](double rho) { return at_focus(rho) + defocus_waves * rho * rho; };
}

StarGrid checked_grid(const RadialWavefront& wavefront, const StarOptions& options) {
    const StarGrid grid = star_grid(wavefront, options);
    if (const std::string refusal = star_grid_refusal(grid); !refusal.empty()) throw std::invalid_argument(refusal);
    return grid;
}

const RadialWavefront flat = [](double) { return 0.0; };

}  // namespace

StarMirror star_mirror(const Surface& surface, const StarOptions& options) {
    StarMirror m;
    m.diameter_mm = surface.diameter_mm();
    m.radius_of_curvature_mm = surface.radius_of_curvature_mm();
    m.wavelength_mm = options.wavelength_mm;
    m.sag_mm = [&surface](double r) { return surface.sag_mm(r); };
    if (options.against_target) m.reference_sag_mm = [&surface](double r) { return surface.conic_sag_mm(r); };
    return m;
}

double star_defocus_waves(const Surface& surface, const StarOptions& options, double travel_mm) {
    return defocus_pv_waves(star_mirror(surface, options), travel_mm);
}

StarGrid star_grid(const RadialWavefront& wavefront, const StarOptions& options) {
    // The steepest slope of W over the pupil: 2 |dW/drho| lambda N is
    // where the ray lands in the focal plane.
    double slope = 0;
    constexpr int radii = 512;
    for (int i = 0; i < radii; ++i) {
        const double a = static_cast<double>(i) / radii, b = static_cast<double>(i + 1) / radii;
        slope = std::max(slope, std::fabs(wavefront(b) - wavefront(a)) / (b - a));
    }
    StarGrid grid;
    grid.reach_lambda_n = 2 * slope + 6;
    // The focal plane of n samples across the pupil is n lambda N wide.
    const long long wanted = 2 * static_cast<long long>(std::ceil(grid.reach_lambda_n));
    long long n = std::max<long long>(std::max(options.samples_across, 2), wanted);
    n = std::min<long long>(n + n % 2, 1LL << 28);
    grid.sampling.samples_across = static_cast<int>(n);
    int padding = std::clamp(options.padding, 2, 16);
    grid.sampling.grid = next_power_of_two(padding * n);
    while (options.largest_grid > 0 && padding > 2 && grid.sampling.grid > options.largest_grid)
        grid.sampling.grid = next_power_of_two(--padding * n);
    grid.sampling.obstruction = options.obstruction;
    // The pupil and the work grid (complex), the PSF (float).
    // Counted in 64 bits and capped, so that a 32-bit size (the page's)
    // cannot wrap a grid past the limit into a small one.
    const long double bytes = static_cast<long double>(grid.sampling.grid) * grid.sampling.grid *
                              (2 * sizeof(Sample) + sizeof(float));
    grid.bytes = bytes < static_cast<long double>(SIZE_MAX) ? static_cast<std::size_t>(bytes) : SIZE_MAX;
    return grid;
}

std::string star_grid_refusal(const StarGrid& grid) {
    if (grid.bytes <= max_image_bytes) return {};
    char line[160];
    std::snprintf(line, sizeof line, "the star's grid of %d x %d samples would need %zu MiB, more than %zu MiB",
                  grid.sampling.grid, grid.sampling.grid, grid.bytes >> 20, max_image_bytes >> 20);
    return line;
}

StarFigures star_figures(const Surface& surface, const StarOptions& options) {
    const RadialWavefront raw = star_wavefront(star_mirror(surface, options));
    const RadialWavefront w = at_best_focus(raw, options.obstruction);
    const StarGrid grid = checked_grid(w, options);
    Propagation propagation(grid.sampling.grid);
    StarFigures f;
    f.best_focus_mm = -defocus_travel_mm(star_mirror(surface, options), best_focus_pv_waves(raw, options.obstruction));
    for (bool perfect : {false, true}) {
        const Psf psf = propagation.psf(sample_pupil(grid.sampling, perfect ? flat : w));
        const RadialMtf mtf = radial_mtf(propagation, psf);
        for (int i = 0; i < 3; ++i) {
            (perfect ? f.perfect_encircled_energy : f.encircled_energy)[i] =
                encircled_energy(psf, figure_radii_lambda_n[i]);
            (perfect ? f.perfect_mtf : f.mtf)[i] = mtf.at(figure_frequencies[i]);
        }
        if (!perfect) f.strehl = strehl_of(psf);
    }
    return f;
}

StarCurves star_curves(const Surface& surface, const StarOptions& options, double radius_lambda_n, int points) {
    const RadialWavefront w = best_focus_wavefront(surface, options, 0);
    const StarGrid grid = checked_grid(w, options);
    Propagation propagation(grid.sampling.grid);
    StarCurves c;
    points = std::max(points, 2);
    for (int i = 0; i < points; ++i) {
        c.radius_lambda_n.push_back(radius_lambda_n * i / (points - 1));
        c.nu_over_cutoff.push_back(static_cast<double>(i) / (points - 1));
    }
    for (bool perfect : {false, true}) {
        const Psf psf = propagation.psf(sample_pupil(grid.sampling, perfect ? flat : w));
        (perfect ? c.perfect_encircled_energy : c.encircled_energy) = encircled_energy(psf, c.radius_lambda_n);
        const RadialMtf mtf = radial_mtf(propagation, psf);
        std::vector<double>& out = perfect ? c.perfect_mtf : c.mtf;
        for (double nu : c.nu_over_cutoff) out.push_back(mtf.at(nu));
    }
    return c;
}

GreyImage star_image(const Surface& surface, const StarOptions& options, double defocus_waves, int side_px,
                     bool perfect) {
    return StarSeries(surface, options).image(defocus_waves, side_px, perfect);
}

struct StarSeries::State {
    Surface surface;
    StarOptions options;
    RadialWavefront at_focus;
    std::unordered_map<double, double> at_focus_values;
    std::optional<Propagation> propagation;

    State(const Surface& s, const StarOptions& o) : surface(s), options(o) {
        at_focus = at_best_focus(star_wavefront(star_mirror(surface, options)), options.obstruction);
    }
    double at(double rho) {
        // A slider's defoci ask for a few thousand radii; a bound all the same.
        if (at_focus_values.size() >= (std::size_t{1} << 18)) at_focus_values.clear();
        const auto [value, fresh] = at_focus_values.try_emplace(rho, 0.0);
        if (fresh) value->second = at_focus(rho);
        return value->second;
    }
    // best_focus_wavefront's, from the kept values.
    RadialWavefront wavefront(double defocus_waves) {
        if (defocus_waves == 0) return [this](double rho) { return at(rho); };
        return [this, defocus_waves](double rho) { return at(rho) + defocus_waves * rho * rho; };
    }
};

StarSeries::StarSeries(const Surface& surface, const StarOptions& options)
    : state_(std::make_unique<State>(surface, options)) {}
StarSeries::~StarSeries() = default;
StarSeries::StarSeries(StarSeries&&) noexcept = default;
StarSeries& StarSeries::operator=(StarSeries&&) noexcept = default;

namespace {

RadialWavefront defocus_alone(double defocus_waves) {
    return [defocus_waves](double rho) { return defocus_waves * rho * rho; };
}

}  // namespace

std::string StarSeries::refusal(double defocus_waves) const {
    const StarOptions& options = state_->options;
    std::string line = star_grid_refusal(star_grid(state_->wavefront(defocus_waves), options));
    if (line.empty()) line = star_grid_refusal(star_grid(defocus_alone(defocus_waves), options));
    return line;
}

GreyImage StarSeries::image(double defocus_waves, int side_px, bool perfect) {
    if (!image_fits(side_px, side_px)) throw std::invalid_argument("the image is too large or empty");
    const StarOptions& options = state_->options;
    const Surface& surface = state_->surface;
    const RadialWavefront mirror = state_->wavefront(defocus_waves);
    const RadialWavefront defocus = defocus_alone(defocus_waves);
    const RadialWavefront& w = perfect ? defocus : mirror;
    // The same field for the mirror and the perfect one, wide enough for
    // either's blur.
    const StarGrid for_mirror = checked_grid(mirror, options), for_defocus = checked_grid(defocus, options);
    const StarGrid& grid = for_mirror.reach_lambda_n >= for_defocus.reach_lambda_n ? for_mirror : for_defocus;
    std::optional<Propagation>& propagation = state_->propagation;
    if (!propagation || propagation->grid() != grid.sampling.grid) propagation.emplace(grid.sampling.grid);
    const Psf psf = propagation->psf(sample_pupil(grid.sampling, w));
    const float peak = std::max(1e-30f, *std::max_element(psf.intensity.begin(), psf.intensity.end()));

    GreyImage image;
    // The field's half width in samples of the PSF, bilinear between them.
    const double half = grid.reach_lambda_n / psf.sample_lambda_n;
    const double centre = psf.size / 2;
    const double lambda_n_mm = options.wavelength_mm * surface.radius_of_curvature_mm() / (2 * surface.diameter_mm());
    image.frame = {side_px, side_px, 2 * grid.reach_lambda_n * lambda_n_mm / side_px};
    image.grey.assign(static_cast<std::size_t>(side_px) * side_px, 0.0f);
    image.on_mirror.assign(image.grey.size(), 1);
    for (int row = 0; row < side_px; ++row) {
        const double y = centre + ((row + 0.5) / side_px * 2 - 1) * half;
        const int y0 = std::clamp(static_cast<int>(std::floor(y)), 0, psf.size - 2);
        const double ty = y - y0;
        for (int column = 0; column < side_px; ++column) {
            const double x = centre + ((column + 0.5) / side_px * 2 - 1) * half;
            const int x0 = std::clamp(static_cast<int>(std::floor(x)), 0, psf.size - 2);
            const double tx = x - x0;
            const float* p = psf.intensity.data() + static_cast<std::size_t>(y0) * psf.size + x0;
            const double v = (1 - ty) * ((1 - tx) * p[0] + tx * p[1]) + ty * ((1 - tx) * p[psf.size] + tx * p[psf.size + 1]);
            image.grey[static_cast<std::size_t>(row) * side_px + column] = static_cast<float>(v / peak);
        }
    }
    return image;
}

}  // namespace knifeedge::optics
