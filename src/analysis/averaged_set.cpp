// Sets in; the mean readings reduced again by run_reduction, the height band
// by propagation through the reduction's weights, the figures' errors by a
// seeded Monte Carlo over the same reduction, and the robust outlier rule.
#include "analysis/averaged_set.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "analysis/conic_fit.h"
#include "reduction/error_figures.h"
#include "reduction/extended_arithmetic.h"
#include "reduction/reduction.h"

namespace knifeedge::analysis {
namespace {

int zones_of(const Run& run) { return zone_row(zone_loop_bound(run.mirror.zone_count)); }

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

// A standard normal from two uniforms (Box-Muller), over mt19937_64, whose
// sequence the C++ standard fixes.
class Normal {
public:
    explicit Normal(std::uint64_t seed) : engine_(seed) {}
    double operator()() {
        if (spare_) {
            spare_ = false;
            return next_;
        }
        const double u1 = ((engine_() >> 11) + 1) * 0x1.0p-53;  // (0, 1]
        const double u2 = (engine_() >> 11) * 0x1.0p-53;
        const double r = std::sqrt(-2 * std::log(u1));
        next_ = r * std::sin(2 * 3.14159265358979323846 * u2);
        spare_ = true;
        return r * std::cos(2 * 3.14159265358979323846 * u2);
    }

private:
    std::mt19937_64 engine_;
    bool spare_ = false;
    double next_ = 0;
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

}  // namespace

Figures figures_of(const Run& run, std::optional<float> surface, std::optional<float> wavefront) {
    Figures f;
    f.pv_surface_lambda_n = surface;
    f.pv_wavefront_lambda_n = wavefront;
    f.profile = profile_figures(profile_of(run));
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

FigureErrors monte_carlo_errors(const Run& reduced, const std::vector<double>& se_mm, int draws, std::uint64_t seed) {
    const int n = zones_of(reduced);
    std::vector<double> mean(n);
    for (int z = 1; z <= n; ++z) mean[z - 1] = reduced.zones.reading[z];
    Normal normal(seed);
    Spread surface, wavefront, rms, rms_focus, strehl, conic;
    std::vector<double> readings(n);
    for (int d = 0; d < draws; ++d) {
        for (int z = 0; z < n; ++z) readings[z] = mean[z] + (z < static_cast<int>(se_mm.size()) ? se_mm[z] : 0) * normal();
        const Figures f = figures_of_reduced(with_readings(reduced, readings));
        if (f.pv_surface_lambda_n) surface.add(*f.pv_surface_lambda_n);
        if (f.pv_wavefront_lambda_n) wavefront.add(*f.pv_wavefront_lambda_n);
        rms.add(f.profile.rms_wavefront_waves);
        rms_focus.add(f.profile.rms_best_focus_waves);
        strehl.add(f.profile.strehl);
        if (f.best_fit_conic) conic.add(*f.best_fit_conic);
    }
    return {surface.sd(), wavefront.sd(), rms.sd(), rms_focus.sd(), strehl.sd(), conic.sd()};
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
    a.errors = monte_carlo_errors(a.run, a.se_mm);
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
