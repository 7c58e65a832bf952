// The optics' pictures of one test: the star's figures, the star inside
// and outside focus beside the perfect mirror's, a diffraction Foucault
// image at each zone's null and a Ronchigram on either side of the centre
// of curvature; next to the same FFTs alone, on the same grids, as its
// lower bound.  And the FFT library against FFTW3 on 512^2 and 1024^2
// grids (FFTW3 in the benchmark only: the program never links it).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include <fftw3.h>

#include "analysis/reduced_mirror.h"
#include "optics/fft2d.h"
#include "optics/star_views.h"
#include "optics/surface.h"
#include "optics/tester_diffraction.h"

namespace knifeedge {
namespace {

using namespace optics;

constexpr double lambda_mm = 1 / 1785.714;
constexpr int side_px = 256;
constexpr double slit_mm = 0.02;

// A 200 mm f/5 paraboloid, slightly under-corrected, six zones.
const Run& test_run() {
    static const Run run = [] {
        const std::vector<float> radii = {30, 50, 65, 78, 89, 100};
        std::vector<float> readings;
        for (std::size_t i = 0; i < radii.size(); ++i) {
            const double inner = i == 0 ? 0 : radii[i - 1], mean = (inner + radii[i]) / 2;
            readings.push_back(static_cast<float>(mean * mean / 4000 * 0.97));
        }
        return analysis::test::reduced_mirror(200, 1000, -1, radii, readings, 100);
    }();
    return run;
}

std::vector<double> zone_nulls_mm(const Surface& s) {
    std::vector<double> nulls;
    const Run& run = test_run();
    for (int z = 1; z <= 6; ++z) nulls.push_back(null_offset_mm(s, run.zones.outer_radius[z] - 5));
    return nulls;
}

// Samples of modulus one, of a varying phase.
std::vector<Sample> test_grid(int rows, int columns) {
    std::vector<Sample> g(static_cast<std::size_t>(rows) * columns);
    for (std::size_t i = 0; i < g.size(); ++i) g[i] = std::polar(1.0f, 0.001f * static_cast<float>(i % 6283));
    return g;
}
std::vector<Sample> test_grid(int n) { return test_grid(n, n); }

constexpr double star_defocus_waves = 4;
constexpr double ronchi_offset_mm = 3;

void optics_picture_set(benchmark::State& state) {
    const Surface surface(test_run());
    StarOptions star;
    star.wavelength_mm = lambda_mm;
    const Grating grating = grating_of_lines_per_inch(100);
    const std::vector<double> nulls = zone_nulls_mm(surface);
    for (auto _ : state) {
        benchmark::DoNotOptimize(star_figures(surface, star));
        for (double w : {-star_defocus_waves, star_defocus_waves})
            for (bool perfect : {false, true}) benchmark::DoNotOptimize(star_image(surface, star, w, side_px, perfect));
        for (double d : nulls)
            benchmark::DoNotOptimize(diffraction_foucault_image(surface, Tester{d, slit_mm}, Knife{0}, side_px, side_px,
                                                                {lambda_mm}));
        for (double d : {-ronchi_offset_mm, ronchi_offset_mm})
            benchmark::DoNotOptimize(
                diffraction_ronchi_image(surface, Tester{d, slit_mm}, grating, side_px, side_px, {lambda_mm}));
    }
}
BENCHMARK(optics_picture_set)->Unit(benchmark::kMillisecond);

// The FFTs the picture set makes, on its grids, with nothing around them.
void optics_picture_set_ffts(benchmark::State& state) {
    const Surface surface(test_run());
    StarOptions star;
    star.wavelength_mm = lambda_mm;
    // The star: two PSFs (pruned to the pupil's rows) and two MTFs for the
    // figures, four PSFs for the stars inside and outside focus.
    const StarGrid figures_grid =
        star_grid(at_best_focus(star_wavefront(star_mirror(surface, star)), 0), star);
    const RadialWavefront focus = at_best_focus(star_wavefront(star_mirror(surface, star)), 0);
    const StarGrid for_mirror = star_grid([&](double rho) { return focus(rho) + star_defocus_waves * rho * rho; }, star);
    const StarGrid for_defocus = star_grid([](double rho) { return star_defocus_waves * rho * rho; }, star);
    const StarGrid images_grid = for_mirror.reach_lambda_n >= for_defocus.reach_lambda_n ? for_mirror : for_defocus;
    struct Rows {
        DiffractionGrid grid;
        int sources;
    };
    std::vector<Rows> testers;
    for (double d : zone_nulls_mm(surface)) {
        const DiffractionGrid g = diffraction_grid(surface, Tester{d, slit_mm}, lambda_mm, side_px);
        testers.push_back({g, std::clamp(static_cast<int>(std::ceil(slit_mm / g.knife_sample_mm)), 1, 32)});
    }
    for (double d : {-ronchi_offset_mm, ronchi_offset_mm}) {
        const DiffractionGrid g = diffraction_grid(surface, Tester{d, slit_mm}, lambda_mm, side_px);
        testers.push_back({g, std::clamp(static_cast<int>(std::ceil(slit_mm / g.knife_sample_mm)), 1, 32)});
    }
    // Each transform starts from a fresh grid of unit samples (copied
    // with the clock stopped): transforming a transform again would grow
    // the values past the float range, where complex products are slow.
    auto star_ffts = [&state](const StarGrid& g, int psfs, int mtfs) {
        Fft2d fft(g.sampling.grid);
        const std::vector<Sample> fresh = test_grid(g.sampling.grid);
        std::vector<Sample> grid = fresh;
        const int first = g.sampling.grid / 2 - g.sampling.samples_across / 2;
        for (int i = 0; i < psfs + mtfs; ++i) {
            state.PauseTiming();
            std::copy(fresh.begin(), fresh.end(), grid.begin());
            state.ResumeTiming();
            if (i < psfs) fft.forward(grid, first, first + g.sampling.samples_across);
            else fft.forward(grid);
            benchmark::DoNotOptimize(grid.data());
        }
    };
    for (auto _ : state) {
        star_ffts(figures_grid, 2, 2);
        star_ffts(images_grid, 4, 0);
        for (const Rows& t : testers) {
            Fft2d fft(t.grid.transform);
            const std::vector<Sample> fresh = test_grid(t.grid.samples_across, t.grid.transform);
            std::vector<Sample> rows = fresh;
            for (int s = 0; s <= t.sources; ++s) {
                state.PauseTiming();
                std::copy(fresh.begin(), fresh.end(), rows.begin());
                state.ResumeTiming();
                if (s == 0) fft.forward_rows(rows, 0, t.grid.samples_across);
                else fft.inverse_rows(rows, 0, t.grid.samples_across);
                benchmark::DoNotOptimize(rows.data());
            }
        }
    }
}
BENCHMARK(optics_picture_set_ffts)->Unit(benchmark::kMillisecond);

void fft_eigen(benchmark::State& state, int n) {
    Fft2d fft(n);
    const std::vector<Sample> fresh = test_grid(n);
    std::vector<Sample> g = fresh;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(fresh.begin(), fresh.end(), g.begin());
        state.ResumeTiming();
        fft.forward(g);
        benchmark::DoNotOptimize(g.data());
    }
}
void fft_eigen_512(benchmark::State& state) { fft_eigen(state, 512); }
void fft_eigen_1024(benchmark::State& state) { fft_eigen(state, 1024); }
BENCHMARK(fft_eigen_512)->Unit(benchmark::kMillisecond);
BENCHMARK(fft_eigen_1024)->Unit(benchmark::kMillisecond);

void fft_fftw(benchmark::State& state, int n) {
    std::vector<Sample> g = test_grid(n);
    auto* data = reinterpret_cast<fftwf_complex*>(g.data());
    // Planned once with measurement, as a program reusing its plans would.
    fftwf_plan plan = fftwf_plan_dft_2d(n, n, data, data, FFTW_FORWARD, FFTW_MEASURE);
    const std::vector<Sample> fresh = test_grid(n);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(fresh.begin(), fresh.end(), g.begin());  // planning overwrote the grid
        state.ResumeTiming();
        fftwf_execute(plan);
        benchmark::DoNotOptimize(g.data());
    }
    fftwf_destroy_plan(plan);
}
void fft_fftw_512(benchmark::State& state) { fft_fftw(state, 512); }
void fft_fftw_1024(benchmark::State& state) { fft_fftw(state, 1024); }
BENCHMARK(fft_fftw_512)->Unit(benchmark::kMillisecond);
BENCHMARK(fft_fftw_1024)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace knifeedge
