// The ticks of a figure's axis: steps of 1, 2 or 5 times a power of ten in a
// unit that suits the range (nm, µm or mm for a length, waves or nm for an
// error in waves), 4 to 10 of them, the first at or below the data and the
// last at or above it; and a time axis at whole days, weeks or months.
#pragma once

#include <string>
#include <vector>

namespace knifeedge::analysis {

struct Ticks {
    std::vector<double> at;           // in the data's own unit (mm, waves, ...)
    std::vector<std::string> labels;  // in the axis's unit, with the decimals the step needs
    std::string unit;                 // "mm", "µm", "nm", "waves", "" for a plain number
    double low = 0, high = 0;         // the axis's range: the first and the last tick
};

enum class Quantity {
    plain,   // a number without a unit (a ratio, the Strehl)
    length,  // data in mm: shown in mm, µm or nm
    waves,   // data in waves of 5600 Å: shown in waves, or in nm when the step is small
};

// Ticks over [low, high] (in either order; one value, or none that is
// finite, gets a range around it).
Ticks axis_ticks(double low, double high, Quantity quantity);

// Ticks over seconds since 1970 UTC at whole days (a span of up to ten
// days), weeks (up to ten weeks) or 1, 2, 3, 6 or 12 months, labelled
// with dates (YYYY-MM-DD).
Ticks time_ticks(double first_s, double last_s);

// Days since 1970 as a date, YYYY-MM-DD (proleptic Gregorian).
std::string date_of_day(long long day);

}  // namespace knifeedge::analysis
