// Any bytes as a picture file: the decoder either refuses them with a
// reason or gives a picture of a sane size, whose series with two copies of
// itself the imaging library reads or refuses with a reason.  None of it
// may crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>

#include "imaging/series_reading.h"
#include "platform/images/picture_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace knifeedge;
    std::string why;
    const auto picture = decode_picture(data, size, why);
    if (!picture) {
        if (why.empty()) std::abort();
        return 0;
    }
    if (picture->width_px < 1 || picture->height_px < 1 || std::max(picture->width_px, picture->height_px) > 2 * picture_target_px ||
        picture->grey.size() != static_cast<std::size_t>(picture->width_px) * picture->height_px) {
        std::fprintf(stderr, "a picture of %d x %d\n", picture->width_px, picture->height_px);
        std::abort();
    }
    imaging::SeriesSetup setup;
    setup.diameter_mm = 150;
    setup.zone_outer_mm = {40, 75};
    std::vector<imaging::SeriesPicture> series = {{&*picture, 0}, {&*picture, 0.1}, {&*picture, 0.2}};
    imaging::SeriesError error;
    if (!imaging::read_series(series, setup, error) && error.why.empty()) std::abort();
    return 0;
}
