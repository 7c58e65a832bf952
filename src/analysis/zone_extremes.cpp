// A profile in; its heights at the best focus, the highest and lowest zone
// edge among them, in nanometres, out.
#include "analysis/zone_extremes.h"

#include "analysis/couder_criterion.h"

namespace knifeedge::analysis {

std::optional<ZoneExtremes> zone_extremes(const Profile& profile) {
    if (profile.height_waves.size() < 2) return std::nullopt;
    const std::vector<double> h = best_focus_heights_waves(profile);
    const double nm_per_wave = criterion_wavelength_mm * 1e6;
    ZoneExtremes e{1, 1, h[1] * nm_per_wave, h[1] * nm_per_wave};
    for (std::size_t z = 2; z < h.size(); ++z) {
        const double nm = h[z] * nm_per_wave;
        if (nm > e.highest_nm) e.highest_zone = static_cast<int>(z), e.highest_nm = nm;
        if (nm < e.lowest_nm) e.lowest_zone = static_cast<int>(z), e.lowest_nm = nm;
    }
    return e;
}

}  // namespace knifeedge::analysis
