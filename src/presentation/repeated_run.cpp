// Two reductions compared by their inputs: the mirror, the magnification
// and each zone's outer radius and reading, bit for bit.  The reduction
// makes every other value of a block from these, so equal inputs give an
// equal block, but for the test number and the time.
#include "presentation/repeated_run.h"

#include <bit>
#include <utility>

namespace knifeedge {

bool RepeatFilter::is_repeat(const Run& run) {
    std::vector<std::uint32_t> inputs;
    auto put = [&inputs](float value) { inputs.push_back(std::bit_cast<std::uint32_t>(value)); };
    put(run.mirror.diameter);
    put(run.mirror.focal_length);
    put(run.mirror.conic_constant);
    put(run.mirror.zone_count);
    put(run.values.vertical_magnification);
    const float bound = zone_loop_bound(run.mirror.zone_count);
    for (float zone = 1.0f; zone <= bound; zone += 1.0f) {
        const int i = zone_row(zone);
        put(run.zones.outer_radius[i]);
        put(run.zones.reading[i]);
    }
    const bool repeat = inputs == last_;
    last_ = std::move(inputs);
    return repeat;
}

}  // namespace knifeedge
