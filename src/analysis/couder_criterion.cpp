// Mean radii, ideal readings (drt1) and readings of a reduced run in; the
// departures, the best focus by the exact minimax, each zone's transverse
// aberration against the spot and the Millies-Lacroix tolerance out.  At
// the focus f = R/2 a zone whose centre of curvature stands delta from the
// ideal sends its light h delta / R from the axis (its normal turns by
// delta h / R^2, the reflected ray by twice that).
#include "analysis/couder_criterion.h"

#include <cmath>

#include "analysis/test_record.h"

namespace knifeedge::analysis {

double minimax_shift(const std::vector<double>& departure, const std::vector<double>& weight) {
    using L = long double;
    L best_t = -1, best_c = 0;
    bool any = false;
    const std::size_t n = std::min(departure.size(), weight.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!(weight[i] > 0)) continue;
        if (!any) best_c = departure[i], best_t = 0, any = true;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (!(weight[j] > 0)) continue;
            const L wi = weight[i], wj = weight[j];
            const L t = std::fabs(L{departure[i]} - departure[j]) / (1 / wi + 1 / wj);
            if (t > best_t) {
                best_t = t;
                best_c = (wi * departure[i] + wj * departure[j]) / (wi + wj);
            }
        }
    }
    return static_cast<double>(best_c);
}

std::optional<CouderCriterion> couder_criterion(const Run& run) {
    using L = long double;
    const L d = run.mirror.diameter, f = run.mirror.focal_length, r = run.summary.radius_of_curvature;
    if (!(d > 0) || !(f > 0) || !(r > 0)) return std::nullopt;
    CouderCriterion c;
    const L rho = 1.22L * criterion_wavelength_mm * f / d;
    c.spot_radius_mm = static_cast<double>(rho);
    c.radius_of_curvature_mm = static_cast<double>(r);
    const int n = zones_of(run);
    std::vector<double> weight;
    bool any = false;
    for (int z = 1; z <= n; ++z) {
        const L h = run.zones.mean_radius[z];
        c.radius_mm.push_back(static_cast<double>(h));
        c.departure_mm.push_back(static_cast<double>(L{run.zones.reading[z]} - run.zones.drt1[z]));
        weight.push_back(h > 0 ? static_cast<double>(h / (r * rho)) : 0.0);
        c.tolerance_mm.push_back(h > 0 ? static_cast<double>(rho * r / h) : HUGE_VAL);
        any = any || h > 0;
    }
    if (!any) return std::nullopt;
    c.shift_mm = minimax_shift(c.departure_mm, weight);
    for (int z = 0; z < n; ++z) {
        const double ratio = static_cast<double>((L{c.departure_mm[z]} - c.shift_mm) * weight[z]);
        c.ratio.push_back(ratio);
        if (std::fabs(ratio) > c.largest || c.worst_zone == 0) {
            c.largest = std::fabs(ratio);
            c.worst_zone = z + 1;
        }
    }
    c.pass = c.largest <= 1;
    return c;
}

std::optional<double> criterion_error(const Run& run, const std::vector<double>& se_mm) {
    if (!couder_criterion(run)) return std::nullopt;
    const int n = zones_of(run);
    double sum = 0;
    for (int z = 1; z <= n && z <= static_cast<int>(se_mm.size()); ++z) {
        if (se_mm[z - 1] == 0) continue;
        Run up = run, down = run;
        // The criterion reads only the readings, never the reduction's
        // other columns that follow from them.
        up.zones.reading[z] = static_cast<float>(run.zones.reading[z] + se_mm[z - 1]);
        down.zones.reading[z] = static_cast<float>(run.zones.reading[z] - se_mm[z - 1]);
        const double a = couder_criterion(up)->largest, b = couder_criterion(down)->largest;
        sum += (a - b) * (a - b) / 4;
    }
    return std::sqrt(sum);
}

}  // namespace knifeedge::analysis
