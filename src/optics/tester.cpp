// From a point of the mirror to the fraction of the source's light that
// passes: the exact reflection of each ray about the surface's normal, then
// the source's image against the knife's half plane or the grating's
// strips.
#include "optics/tester.h"

#include <cmath>
#include <numbers>

namespace knifeedge::optics {
namespace {

struct Vec {
    long double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(long double s, Vec a) { return {s * a.x, s * a.y, s * a.z}; }
long double dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec unit(Vec a) { return (1 / std::sqrt(dot(a, a))) * a; }

// The fraction of the image below u (in half widths from its centre).
double below(double u, SourceShape shape) {
    if (u <= -1) return 0;
    if (u >= 1) return 1;
    if (shape == SourceShape::slit) return (u + 1) / 2;
    return (u * std::sqrt(1 - u * u) + std::asin(u)) / std::numbers::pi + 0.5;
}

// The fraction of the image between x0 and x1.
double between(const SourceImage& image, SourceShape shape, double x0_mm, double x1_mm) {
    if (image.half_width_mm <= 0) return image.centre_mm >= x0_mm && image.centre_mm < x1_mm ? 1 : 0;
    return below((x1_mm - image.centre_mm) / image.half_width_mm, shape) -
           below((x0_mm - image.centre_mm) / image.half_width_mm, shape);
}

}  // namespace

double landing_x_mm(const Surface& mirror, const Tester& tester, double x_mm, double y_mm, double source_x_mm) {
    const long double rho = std::hypot(static_cast<long double>(x_mm), static_cast<long double>(y_mm));
    const long double plane = static_cast<long double>(mirror.radius_of_curvature_mm()) + tester.offset_mm;
    const long double slope = mirror.sag_slope(static_cast<double>(rho));
    const Vec p{x_mm, y_mm, mirror.sag_mm(static_cast<double>(rho))};
    const Vec normal = rho > 0 ? unit(Vec{-slope * x_mm / rho, -slope * y_mm / rho, 1}) : Vec{0, 0, 1};
    const Vec in = unit(p - Vec{source_x_mm, 0, plane});
    const Vec out = in - (2 * dot(in, normal)) * normal;
    if (!(out.z > 0)) return NAN;
    const long double t = (plane - p.z) / out.z;
    return static_cast<double>(p.x + t * out.x);
}

SourceImage source_image(const Surface& mirror, const Tester& tester, double x_mm, double y_mm) {
    SourceImage image{landing_x_mm(mirror, tester, x_mm, y_mm), 0};
    if (tester.source_width_mm > 0) {
        const double half = tester.source_width_mm / 2;
        image.half_width_mm = std::fabs(landing_x_mm(mirror, tester, x_mm, y_mm, half) -
                                        landing_x_mm(mirror, tester, x_mm, y_mm, -half)) / 2;
    }
    return image;
}

double passing_knife(const SourceImage& image, SourceShape shape, const Knife& knife) {
    if (std::isnan(image.centre_mm)) return 0;
    return between(image, shape, knife.cut_mm, INFINITY);
}

double passing_grating(const SourceImage& image, SourceShape shape, const Grating& grating) {
    if (std::isnan(image.centre_mm)) return 0;
    const double p = grating.period_mm;
    const double lo = image.centre_mm - image.half_width_mm, hi = image.centre_mm + image.half_width_mm;
    const double first = std::floor((lo - grating.phase_mm) / p);
    double sum = 0;
    for (double n = first; grating.phase_mm + n * p <= hi; n += 1) {
        const double x0 = grating.phase_mm + n * p;
        sum += between(image, shape, x0, x0 + p / 2);
        if (n - first > 1e6) break;  // an image wider than a million lines is grey
    }
    return sum;
}

double null_offset_mm(const Surface& mirror, double r_mm) {
    if (r_mm == 0) r_mm = 1e-6 * mirror.diameter_mm();
    const long double z = mirror.sag_mm(r_mm), slope = mirror.sag_slope(r_mm);
    return static_cast<double>(z + r_mm / slope - mirror.radius_of_curvature_mm());
}

}  // namespace knifeedge::optics
