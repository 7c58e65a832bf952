// Mean radii, ideal readings (drt1) and readings of a reduced run in; the
// departures, the best focus by the exact minimax, each zone's transverse
// aberration against the spot and the Millies-Lacroix tolerance out.  At
// the focus f = R/2 a zone whose centre of curvature stands delta from the
// ideal sends its light h delta / R from the axis (its normal turns by
// delta h / R^2, the reflected ray by twice that).
#include "analysis/couder_criterion.h"

#include <algorithm>
#include <cmath>

#include "analysis/test_record.h"

namespace knifeedge::analysis {

double minimax_shift(const std::vector<double>& departure, const std::vector<double>& weight) {
    // With u = 1/w, the pair (i, j) bounds the largest by |d_i - d_j| /
    // (u_i + u_j); the pairs are compared as fractions, without dividing.
    const std::size_t n = std::min(departure.size(), weight.size());
    double best_num = -1, best_den = 1, best_c = 0;
    bool any = false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!(weight[i] > 0)) continue;
        const double ui = 1 / weight[i];
        if (!any) best_c = departure[i], best_num = 0, any = true;
        for (std::size_t j = i + 1; j < n; ++j) {
            if (!(weight[j] > 0)) continue;
            const double uj = 1 / weight[j];
            const double num = std::fabs(departure[i] - departure[j]), den = ui + uj;
            if (num * best_den > best_num * den) {
                best_num = num;
                best_den = den;
                // Where w_i (d_i - c) = -w_j (d_j - c), the two lines cross.
                best_c = (weight[i] * departure[i] + weight[j] * departure[j]) / (weight[i] + weight[j]);
            }
        }
    }
    return best_c;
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
    for (std::vector<double>* v : {&c.radius_mm, &c.departure_mm, &c.ratio, &c.tolerance_mm, &weight})
        v->reserve(static_cast<std::size_t>(n));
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

std::optional<double> largest_ta_over_rho(const Run& run) {
    using L = long double;
    const L d = run.mirror.diameter, f = run.mirror.focal_length, r = run.summary.radius_of_curvature;
    if (!(d > 0) || !(f > 0) || !(r > 0)) return std::nullopt;
    const L rho = 1.22L * criterion_wavelength_mm * f / d;
    const int n = zones_of(run);
    thread_local std::vector<double> departure, weight;
    departure.assign(static_cast<std::size_t>(n), 0.0);
    weight.assign(static_cast<std::size_t>(n), 0.0);
    bool any = false;
    for (int z = 1; z <= n; ++z) {
        const L h = run.zones.mean_radius[z];
        departure[z - 1] = static_cast<double>(L{run.zones.reading[z]} - run.zones.drt1[z]);
        weight[z - 1] = h > 0 ? static_cast<double>(h / (r * rho)) : 0.0;
        any = any || h > 0;
    }
    if (!any) return std::nullopt;
    const double c = minimax_shift(departure, weight);
    double largest = 0;
    for (int z = 0; z < n; ++z) largest = std::max(largest, std::fabs(static_cast<double>((L{departure[z]} - c) * weight[z])));
    return largest;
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
        const double a = *largest_ta_over_rho(up), b = *largest_ta_over_rho(down);
        sum += (a - b) * (a - b) / 4;
    }
    return std::sqrt(sum);
}

}  // namespace knifeedge::analysis
