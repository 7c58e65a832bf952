// The figures of the curve screen's result line: the peak-to-valley error
// as lambda/n on the glass and on the wavefront, given only when the
// profile closes.  The curve prints them; the results file writes them.
#pragma once

#include <optional>

#include "reduction/run_record.h"

namespace knifeedge {

struct ErrorFigures {
    float surface_lambda_n = 0;    // |accuracy_denominator|
    float wavefront_lambda_n = 0;  // |half of it, cut to two decimals|
};

// True when the edge comes back to within 0.015 wavelength of the centre
// (and the magnification is not 0).
bool profile_closes(const Run& run);

// The two figures of a closed profile; nullopt when it does not close.
std::optional<ErrorFigures> error_figures(const Run& run);

}  // namespace knifeedge
