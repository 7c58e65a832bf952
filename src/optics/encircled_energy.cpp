// PSF and radius in, the share of the total within the radius out: a sum
// over the samples of the circle's bounding square, weighted by the share
// of each sample inside.
#include "optics/encircled_energy.h"

#include <algorithm>
#include <cmath>

namespace knifeedge::optics {

double encircled_energy(const Psf& psf, double radius_lambda_n) {
    if (!(psf.total > 0) || !(radius_lambda_n > 0)) return 0;
    const int n = psf.size, centre = n / 2;
    const double r = radius_lambda_n / psf.sample_lambda_n;  // in samples
    const int reach = std::min(static_cast<int>(std::ceil(r + 1)), centre - 1);
    long double sum = 0;
    for (int dy = -reach; dy <= reach; ++dy) {
        const float* line = psf.intensity.data() + static_cast<std::size_t>(centre + dy) * n + centre;
        for (int dx = -reach; dx <= reach; ++dx) {
            const double rho = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
            const double share = std::clamp(r - rho + 0.5, 0.0, 1.0);
            if (share > 0) sum += share * line[dx];
        }
    }
    return static_cast<double>(sum / psf.total);
}

std::vector<double> encircled_energy(const Psf& psf, const std::vector<double>& radii_lambda_n) {
    std::vector<double> out;
    out.reserve(radii_lambda_n.size());
    for (double r : radii_lambda_n) out.push_back(encircled_energy(psf, r));
    return out;
}

}  // namespace knifeedge::optics
