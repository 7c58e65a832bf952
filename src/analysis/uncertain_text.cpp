// Value and error in; both rounded at the error's first significant digit
// (its second for a leading 1), through the report's locale-free numbers.
#include "analysis/uncertain_text.h"

#include <cmath>

#include "analysis/report_text.h"

namespace knifeedge::analysis {

std::string uncertain_text(double value, std::optional<double> error, int decimals) {
    if (!error || !(*error > 0) || !std::isfinite(*error)) return fixed_text(value, decimals);
    const double e = *error;
    int exponent = static_cast<int>(std::floor(std::log10(e)));
    const double leading = e / std::pow(10.0, exponent);
    int places = -exponent + (leading < 2.0 ? 1 : 0);
    // An error that rounds up to the next power (0.96 -> 1) takes one fewer.
    if (std::nearbyint(e * std::pow(10.0, places)) >= (leading < 2.0 ? 20 : 10) && leading >= 2.0) --places;
    if (places < 0) places = 0;
    return fixed_text(value, places) + " \xC2\xB1 " + fixed_text(e, places);
}

std::string wave_fraction(double waves) {
    if (!(waves > 0) || !std::isfinite(waves)) return "-";
    const double n = 1 / waves;
    return "\xCE\xBB/" + fixed_text(n, n >= 10 ? 0 : 1);
}

}  // namespace knifeedge::analysis
