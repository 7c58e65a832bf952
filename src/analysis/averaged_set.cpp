// Sets in; the mean readings reduced again by run_reduction, the height band
// by propagation through the reduction's weights, the figures' errors by
// propagation through the same reduction, and the robust outlier rule.
#include "analysis/averaged_set.h"

#include <algorithm>
#include <cmath>

#include "analysis/conic_fit.h"
#include "analysis/test_record.h"
#include "reduction/error_figures.h"
#include "reduction/extended_arithmetic.h"
#include "reduction/reduction.h"

namespace knifeedge::analysis {
namespace {

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    const std::size_t n = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + n, v.end());
    const double upper = v[n];
    if (v.size() % 2) return upper;
    return (*std::max_element(v.begin(), v.begin() + n) + upper) / 2;
}

// Mean and sample deviation, accumulated as Welford does.
class Spread {
public:
    void add(double x) {
        ++n_;
        const double d = x - mean_;
        mean_ += d / n_;
        m2_ += d * (x - mean_);
    }
    std::optional<double> sd() const {
        if (n_ < 2) return std::nullopt;
        return std::sqrt(m2_ / (n_ - 1));
    }

private:
    long n_ = 0;
    double mean_ = 0, m2_ = 0;
};

Run with_readings(const Run& base, const std::vector<double>& readings_mm) {
    Run run;
    run.mirror = base.mirror;
    run.values.waves_per_mm = base.values.waves_per_mm;
    run.values.vertical_magnification = base.values.vertical_magnification;
    run.values.typed_magnification = base.values.vertical_magnification;
    for (std::size_t z = 0; z < readings_mm.size(); ++z) {
        run.zones.outer_radius[z + 1] = base.zones.outer_radius[z + 1];
        run.zones.reading[z + 1] = stored_single(readings_mm[z]);
    }
    run_reduction(run);
    return run;
}

// Readings typed to a step (0.01 mm, say) often agree exactly, and the
// median distance is then 0: the largest step 10^-k (k = 0..5) of which
// every reading is a whole multiple stands for the resolution, below which
// the scatter cannot be told.
double typing_step(const std::vector<const Run*>& sets, int zones) {
    double step = 1;
    for (int k = 0; k <= 5; ++k, step /= 10) {
        bool whole = true;
        for (const Run* set : sets)
            for (int z = 1; z <= zones && whole; ++z) {
                const double units = set->zones.reading[z] / step;
                whole = std::fabs(units - std::nearbyint(units)) < 1e-3;
            }
        if (whole) return step;
    }
    return 0;
}

// The figures whose errors are propagated, of a run with one reading moved.
struct Moved {
    ProfileFigures profile;
    std::optional<double> best_fit_conic, couder;
};

Moved moved_figures(const Run& run) {
    return {profile_figures(profile_of(run)), best_fit_conic(run), largest_ta_over_rho(run)};
}

}  // namespace

Figures figures_of(const Run& run, std::optional<float> surface, std::optional<float> wavefront) {
    Figures f;
    f.pv_surface_lambda_n = surface;
    f.pv_wavefront_lambda_n = wavefront;
    const Profile profile = profile_of(run);
    f.profile = profile_figures(profile);
    f.extremes = zone_extremes(profile);
    f.couder = couder_criterion(run);
    f.best_fit_conic = best_fit_conic(run);
    if (f.best_fit_conic) f.correction_percent = correction_percent(*f.best_fit_conic, run.mirror.conic_constant);
    return f;
}

Figures figures_of_reduced(const Run& run) {
    const std::optional<ErrorFigures> shown = error_figures(run);
    if (!shown) return figures_of(run, std::nullopt, std::nullopt);
    return figures_of(run, shown->surface_lambda_n, shown->wavefront_lambda_n);
}

std::vector<double> height_band_waves(const Run& reduced, const std::vector<double>& se_mm) {
    // height_k = sum over i <= k of u_i (e_i + c), e_i = drt1_i - reading_i,
    // c = -sum u_i e_i / U, u_i = kn_i zone_width_i: d height_k / d reading_j
    // = u_j (S_k / U - [j <= k]), with S_k the sum of u_i up to k.
    const int n = zones_of(reduced);
    const double y = reduced.values.vertical_magnification;
    std::vector<double> u(n + 1), partial(n + 1);
    double total = 0;
    for (int i = 1; i <= n; ++i) {
        u[i] = static_cast<double>(reduced.zones.kn[i]) * reduced.zones.zone_width[i];
        total += u[i];
        partial[i] = total;
    }
    std::vector<double> band(n, 0.0);
    if (total == 0 || y == 0) return band;
    for (int k = 1; k <= n; ++k) {
        double variance = 0;
        for (int j = 1; j <= n && j <= static_cast<int>(se_mm.size()); ++j) {
            const double d = u[j] * (partial[k] / total - (j <= k ? 1 : 0)) / y;
            variance += d * d * se_mm[j - 1] * se_mm[j - 1];
        }
        band[k - 1] = std::sqrt(variance);
    }
    return band;
}

FigureErrors propagated_errors(const Run& reduced, const std::vector<double>& se_mm) {
    // Each figure's change when one zone's mean reading moves by its
    // standard error, taken half from a step up and half from a step down
    // (the secant over +-1 SE, which also holds where a figure has a kink,
    // as the P-V has where its extremes swap); the zones' contributions
    // added in quadrature.  The rounded lambda/n is not differentiated: its
    // error follows from the P-V's, d(1/x) = dx / x^2.
    const int n = zones_of(reduced);
    std::vector<double> readings(n);
    for (int z = 1; z <= n; ++z) readings[z - 1] = reduced.zones.reading[z];
    const Figures centre = figures_of_reduced(reduced);
    double pv = 0, rms = 0, rms_focus = 0, strehl = 0, conic = 0, couder = 0;
    bool conic_known = centre.best_fit_conic.has_value(), couder_known = centre.couder.has_value();
    for (int z = 0; z < n && z < static_cast<int>(se_mm.size()); ++z) {
        if (se_mm[z] == 0) continue;
        std::vector<double> up = readings, down = readings;
        up[z] += se_mm[z];
        down[z] -= se_mm[z];
        const Moved a = moved_figures(with_readings(reduced, up));
        const Moved b = moved_figures(with_readings(reduced, down));
        auto add = [](double& sum, double high, double low) { sum += (high - low) * (high - low) / 4; };
        add(pv, a.profile.pv_wavefront_waves, b.profile.pv_wavefront_waves);
        add(rms, a.profile.rms_wavefront_waves, b.profile.rms_wavefront_waves);
        add(rms_focus, a.profile.rms_best_focus_waves, b.profile.rms_best_focus_waves);
        add(strehl, a.profile.strehl, b.profile.strehl);
        if (a.best_fit_conic && b.best_fit_conic)
            add(conic, *a.best_fit_conic, *b.best_fit_conic);
        else
            conic_known = false;
        // The largest |TA|/rho with its own best focus, as criterion_error takes it.
        if (a.couder && b.couder)
            add(couder, *a.couder, *b.couder);
        else
            couder_known = false;
    }
    FigureErrors e;
    const double pv_wavefront = centre.profile.pv_wavefront_waves;
    if (centre.pv_surface_lambda_n && pv_wavefront > 0) {
        // n = 2 / P-V of the wavefront in waves; m = n / 2.
        const double surface = 2 * std::sqrt(pv) / (pv_wavefront * pv_wavefront);
        e.pv_surface_lambda_n = surface;
        e.pv_wavefront_lambda_n = surface / 2;
    }
    e.rms_wavefront_waves = std::sqrt(rms);
    e.rms_best_focus_waves = std::sqrt(rms_focus);
    e.strehl = std::sqrt(strehl);
    if (conic_known) e.best_fit_conic = std::sqrt(conic);
    if (couder_known) e.couder_largest = std::sqrt(couder);
    return e;
}

AveragedSet average_sets(const std::vector<const Run*>& sets, const Run& last) {
    AveragedSet a;
    const int n = zones_of(last);
    for (int z = 1; z <= n; ++z) {
        Spread s;
        double sum = 0;
        for (const Run* set : sets) {
            s.add(set->zones.reading[z]);
            sum += set->zones.reading[z];
        }
        const double mean = sum / static_cast<double>(sets.size());
        const double sd = s.sd().value_or(0);
        a.mean_mm.push_back(mean);
        a.sd_mm.push_back(sd);
        a.se_mm.push_back(sd / std::sqrt(static_cast<double>(sets.size())));
    }
    a.run = with_readings(last, a.mean_mm);
    a.figures = figures_of_reduced(a.run);
    a.height_se_waves = height_band_waves(a.run, a.se_mm);
    a.errors = propagated_errors(a.run, a.se_mm);
    return a;
}

std::vector<ZoneFlag> outliers(const std::vector<const Run*>& sets) {
    std::vector<ZoneFlag> flags;
    if (sets.size() < outlier_min_sets) return flags;
    const int n = zones_of(*sets.front());
    std::vector<std::vector<double>> distance(n, std::vector<double>(sets.size()));
    std::vector<double> pooled;
    for (int z = 1; z <= n; ++z) {
        std::vector<double> column;
        for (const Run* set : sets) column.push_back(set->zones.reading[z]);
        const double centre = median(column);
        for (std::size_t s = 0; s < sets.size(); ++s) {
            distance[z - 1][s] = std::fabs(column[s] - centre);
            pooled.push_back(distance[z - 1][s]);
        }
    }
    const double step = typing_step(sets, n);
    const double count = static_cast<double>(sets.size());
    const double scale =
        std::max({1.4826 * median(pooled) * std::sqrt(count / (count - 1)), step, min_scatter_mm});
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (int z = 1; z <= n; ++z)
            if (distance[z - 1][s] > outlier_factor * scale) flags.push_back({s, z});
    return flags;
}

}  // namespace knifeedge::analysis
