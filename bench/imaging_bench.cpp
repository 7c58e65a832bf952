// Reading a series of phone pictures against decoding them: fifteen 12-
// megapixel JPEG files (4000 x 3000, quality 90) of a simulated 200 mm f/6
// mirror, decoded by the program's decoder (scaled in the DCT to about
// 1000 px), and decoded and read into readings by the imaging library.
// The second may cost at most half as much again as the first.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "imaging/phone_camera.h"
#include "imaging/series_reading.h"
#include "imaging/shadowgram_model.h"
#include "platform/images/picture_decoder.h"

namespace knifeedge::bench {
namespace {

// The input that both benchmarks share, so that their times differ only by the reading. files and
// knife_mm run in parallel: entry i of one is the picture taken at entry i of the other. The files
// stay encoded, since decoding them is part of what is timed.
struct PhoneSeries {
    std::vector<std::vector<unsigned char>> files;
    std::vector<double> knife_mm;
    imaging::SeriesSetup setup;
};

// Rendered and encoded once, at the first call; both benchmarks call it before their timed loop,
// so this cost stays out of the figures.
const PhoneSeries& phone_series() {
    static const PhoneSeries series = [] {
        PhoneSeries s;
        imaging::test::Mirror m{200, 1200, -0.9, 6, 0, 0.05};
        std::vector<double> nulls;
        for (int k = 1; k <= 6; ++k) nulls.push_back(imaging::test::zone_null(m, k, -1, 3));
        // Ten steps span the first null to the last. The fifteen positions start two steps before
        // the first (i = 0), reach the last at i = 12 and end two steps beyond it (i = 14).
        const double step = (nulls.back() - nulls.front()) / 10;
        imaging::test::Camera camera;
        camera.width_px = 4000;
        camera.height_px = 3000;
        camera.radius_px = 1100;
        camera.centre_x_px = 2300;
        camera.centre_y_px = 1400;
        camera.cut_angle_rad = 5 * std::numbers::pi / 180;
        const auto specks = imaging::test::dust_specks(camera.width_px, camera.height_px, 20, 3);
        for (int i = 0; i < 15; ++i) {
            const double d = nulls.front() + (i - 2) * step;
            imaging::GreyImage picture = imaging::test::render(m, camera, d);
            s.files.push_back(imaging::test::phone_jpeg(std::move(picture), specks, 7 + i));
            s.knife_mm.push_back(d);
        }
        // Must agree with the mirror rendered above, as the reading relies on this setup.
        s.setup.diameter_mm = 200;
        s.setup.zone_outer_mm = m.zone_outers();
        return s;
    }();
    return series;
}

// Keeps the order of the files, so an image's index also finds its knife position. A file that
// does not decode marks the benchmark as failed and gives an empty result.
std::vector<imaging::GreyImage> decoded(const PhoneSeries& s, benchmark::State& state) {
    std::vector<imaging::GreyImage> images;
    for (const auto& file : s.files) {
        std::string why;
        auto image = decode_picture(file.data(), file.size(), why);
        if (!image) {
            state.SkipWithError(why.c_str());
            return {};
        }
        images.push_back(std::move(*image));
    }
    return images;
}

void decode_phone_series(benchmark::State& state) {
    const PhoneSeries& s = phone_series();
    for (auto _ : state) benchmark::DoNotOptimize(decoded(s, state));
}
BENCHMARK(decode_phone_series)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Decodes inside the timed loop as well, so its time over decode_phone_series is the whole cost
// against the floor: with 400 ms of decoding, the limit of 1.5 leaves less than 200 ms for the
// reading.
void read_phone_series(benchmark::State& state) {
    const PhoneSeries& s = phone_series();
    for (auto _ : state) {
        const std::vector<imaging::GreyImage> images = decoded(s, state);
        std::vector<imaging::SeriesPicture> pictures;
        // Each entry points into images, which must therefore outlive pictures and not be resized.
        for (std::size_t i = 0; i < images.size(); ++i) pictures.push_back({&images[i], s.knife_mm[i]});
        imaging::SeriesError error;
        const auto reading = imaging::read_series(pictures, s.setup, error);
        if (!reading) {
            state.SkipWithError(error.why.c_str());
            return;
        }
        benchmark::DoNotOptimize(reading);
    }
}
// The budget table finds this benchmark by its function name, so a new name must be changed there
// too.
BENCHMARK(read_phone_series)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace knifeedge::bench
