// The peak-to-valley figure in, the figure kept to 2, 1 or 0 decimals out.
#include "reduction/accuracy_rounding.h"

#include <cmath>

#include "reduction/extended_arithmetic.h"

namespace knifeedge {

float rounding_factor_for(float accuracy) {
    if (accuracy < 10.0f) return 100.0f;
    if (accuracy <= 15.0f) return 10.0f;
    return 1.0f;
}

float round_accuracy(float accuracy, float rounding_factor) {
    const long double factor = rounding_factor;
    return stored_single(std::floor((0.5L / factor + accuracy) * factor) / factor);
}

}  // namespace knifeedge
