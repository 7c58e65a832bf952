// The sets of one sitting averaged: per zone the mean reading, its spread
// and standard error, the mean readings reduced by the program's own
// reduction, the band of each zone's height, the standard errors of the
// figures, and the readings that stand far from their zone's others.
#pragma once

#include <optional>
#include <vector>

#include "analysis/couder_criterion.h"
#include "analysis/profile_figures.h"
#include "analysis/zone_extremes.h"
#include "reduction/run_record.h"

namespace knifeedge::analysis {

// The figures of one reduced run: the program's lambda/n (as the curve
// shows them, nullopt when the profile does not close), the profile's
// figures, the best-fitting conic, the Couder criterion and the zones that
// stand highest and lowest.
struct Figures {
    std::optional<float> pv_surface_lambda_n, pv_wavefront_lambda_n;
    ProfileFigures profile;
    std::optional<double> best_fit_conic, correction_percent;
    std::optional<CouderCriterion> couder;
    std::optional<ZoneExtremes> extremes;
};

Figures figures_of(const Run& run, std::optional<float> surface_lambda_n, std::optional<float> wavefront_lambda_n);

// The figures of a run reduced here, with the curve's own lambda/n.
Figures figures_of_reduced(const Run& run);

struct ZoneFlag {
    std::size_t set = 0;  // index into the sets given
    int zone = 0;         // from 1
};

struct FigureErrors {
    std::optional<double> pv_surface_lambda_n, pv_wavefront_lambda_n, rms_wavefront_waves, rms_best_focus_waves,
        strehl, best_fit_conic, couder_largest;
};

struct AveragedSet {
    std::vector<double> mean_mm, sd_mm, se_mm;  // per zone, from zone 1
    std::vector<double> height_se_waves;        // per zone, on the glass
    Run run;                                    // the mean readings reduced
    Figures figures;
    FigureErrors errors;  // propagated, below
};

// Two or more sets of one mirror (their stored runs); the reduction of the
// mean uses the mirror and the magnification of `last`.
AveragedSet average_sets(const std::vector<const Run*>& sets, const Run& last);

// The height's standard error at each zone edge, in waves on the glass:
// the reduction is linear in the readings, so the per-zone standard errors
// propagate through its weights kn x zone_width exactly.
std::vector<double> height_band_waves(const Run& reduced, const std::vector<double>& se_mm);

// Standard errors of the figures, propagated from the zones' standard
// errors through the program's reduction: for each zone the figures of the
// mean readings with that zone's reading one standard error up and one
// down, half their difference, added over the zones in quadrature.  The
// lambda/n figures' errors follow from the P-V's.
FigureErrors propagated_errors(const Run& reduced, const std::vector<double>& se_mm);

// Readings far from their zone's others: with four or more sets, a reading
// whose distance from its zone's median exceeds outlier_factor robust
// standard deviations, these pooled over the sitting's zones as 1.4826 x the
// median absolute distance, corrected by sqrt(n / (n - 1)) for n sets, and
// never taken below the step the readings were typed to (0.01 mm when
// every reading has two decimals) nor below min_scatter_mm.
std::vector<ZoneFlag> outliers(const std::vector<const Run*>& sets);

inline constexpr double outlier_factor = 5;
inline constexpr double min_scatter_mm = 0.001;
inline constexpr std::size_t outlier_min_sets = 4;

}  // namespace knifeedge::analysis
