// Numbers as the report reads and writes them, "." as the decimal point
// whatever the locale: a stored float read back from its shortest text, and
// a double written with a fixed number of decimals.
#pragma once

#include <string>
#include <string_view>

namespace knifeedge::analysis {

// The whole of `text` as a finite float; false for anything else (a sign
// "+", a blank, a second point, "nan", "inf", an empty text).
bool read_float(std::string_view text, float& value);

// `value` with `decimals` decimals, rounded to nearest.
std::string fixed_decimals(double value, int decimals);

}  // namespace knifeedge::analysis
