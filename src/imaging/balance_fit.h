// One zone's balance against the knife position in, its reading out: the
// knife position where the two openings are equally bright.
//
// The fit: the crossing is placed between the two neighbouring positions
// that best split the curve into a side below and a side above zero; a
// straight line, unweighted, is fitted by least squares to the points next
// to it whose balance is within +-0.6 (up to three on either side, and at
// least two on either side where the series has them), the region where
// the balance of a slit source is close to a straight line.  The reading
// is the line's zero; its standard error comes from the scatter of the
// points about the line (the delta method on the line's intercept and
// slope), so that it holds the camera's noise, the JPEG's and the shadow's
// own as they are, not as a model says; where a cubic is fitted, the
// difference between its zero and the line's joins it, as the curve's form
// is a choice too.  Where the points call for a term in x^2 (the F test at
// 10 %: diffraction makes one side of the crossing steeper than the other),
// the zero and its standard error are those of the line or the cubic with
// that term.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace knifeedge::imaging {

struct BalancePoint {
    double knife_mm = 0;
    double balance = 0;    // (L - R) / (L + R), flat-fielded
    bool fitted = false;   // used by the straight line
};

struct BalanceFit {
    bool bracketed = false;
    double reading_mm = 0;
    double standard_error_mm = 0;  // NaN when only two points were fitted
    double slope_per_mm = 0;       // of the balance, at the crossing
    int fitted_points = 0;
};

// The crossing of `curve` (sorted by knife position here, `fitted` set on
// the points used).  `slope_sign` (+1 or -1, 0 when unknown) is the sign the
// balance's slope has in this series, from the other zones.
BalanceFit fit_balance(std::vector<BalancePoint>& curve, int slope_sign);

// The sign of the balance's slope along the curve (its correlation with the
// knife position): +1, -1 or 0.
int slope_sign_of(const std::vector<BalancePoint>& curve);

}  // namespace knifeedge::imaging
