// A reduction of the same inputs as the one just before it (the curve left
// with the magnification kept reduces the same test again) is no new test:
// it makes no block of results.  A new magnification is a new test.
#pragma once

#include <cstdint>
#include <vector>

#include "reduction/run_record.h"

namespace knifeedge {

// Tells a reduction whose inputs (readings, radii, mirror, magnification)
// are those of the reduction just before it.
class RepeatFilter {
public:
    // True when `run` repeats the run given last; remembers it either way.
    bool is_repeat(const Run& run);

private:
    std::vector<std::uint32_t> last_;  // the inputs of the run given last, as bits
};

}  // namespace knifeedge
