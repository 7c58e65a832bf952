// The Couder criterion of one reduced run: each zone's transverse
// aberration at the best focus against the radius of the diffraction spot,
// and the Millies-Lacroix tolerance of each zone's reading that goes with it.
#pragma once

#include <optional>
#include <vector>

#include "reduction/run_record.h"

namespace knifeedge::analysis {

// The wavelength of the criterion, the program's 5600 Å.
inline constexpr double criterion_wavelength_mm = 5600e-7;

struct CouderCriterion {
    double spot_radius_mm = 0;  // rho = 1.22 lambda f / D, the first dark ring
    double radius_of_curvature_mm = 0;
    double shift_mm = 0;  // c, the best focus as a shift of every reading
    // Per zone, from zone 1:
    std::vector<double> radius_mm;     // h, the mean radius the reduction uses
    std::vector<double> departure_mm;  // delta = reading - ideal reading (drt1)
    std::vector<double> ratio;         // TA / rho, signed: (delta - c) h / (R rho)
    std::vector<double> tolerance_mm;  // rho R / h: the reading's departure at which |TA| = rho
    double largest = 0;                // max |TA| / rho
    int worst_zone = 0;                // where it is reached, from 1
    bool pass = true;                  // largest <= 1
};

// nullopt when the run has no zone with a mean radius above 0, or no
// diameter, focal length or radius of curvature above 0.
std::optional<CouderCriterion> couder_criterion(const Run& run);

// The shift c of the departures that minimises max_i w_i |delta_i - c|
// (w_i >= 0), exactly: the intervals delta_i +- t / w_i meet as soon as
// every two of them meet, so the least t is the largest over the pairs of
// |delta_i - delta_j| / (1/w_i + 1/w_j), and c is where that pair's two
// lines cross.  Zones of weight 0 do not count.
double minimax_shift(const std::vector<double>& departure, const std::vector<double>& weight);

// The criterion's largest |TA|/rho alone, as couder_criterion gives it,
// without its lists: the figure the standard errors move.
std::optional<double> largest_ta_over_rho(const Run& run);

// The standard error of `largest`, from each zone's reading one standard
// error up and one down (the criterion taken again, its best focus
// included), half the difference, added over the zones in quadrature.
std::optional<double> criterion_error(const Run& run, const std::vector<double>& se_mm);

}  // namespace knifeedge::analysis
