// A value with its standard error written on the value itself: the error
// to one significant digit (two when that digit is a 1), the value to the
// same decimal: "0.0026 ± 0.0007", "0.912 ± 0.013".  And the wave fraction
// a value in waves stands for: "λ/385".
#pragma once

#include <optional>
#include <string>

namespace knifeedge::analysis {

// Without an error (or an error of 0), the value with `decimals` decimals.
std::string uncertain_text(double value, std::optional<double> error, int decimals);

// "λ/385" for 0.0026 waves: 1 / value, whole above 10, one decimal below;
// "-" for a value that is not above 0.
std::string wave_fraction(double waves);

}  // namespace knifeedge::analysis
