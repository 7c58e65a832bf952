// From a point of the mirror to the fraction of the source's light that
// passes: the point and the surface's normal there from the exact sag and
// slope, the reflection of each ray about the normal (in long double for
// the reference trace, in double over a traced face point: the same
// reflection), then the source's image against the knife's half plane or
// the grating's strips.
#include "optics/tester.h"

#include <cmath>
#include <numbers>

namespace knifeedge::optics {
namespace {

template <class T>
struct Vec {
    T x, y, z;
};
template <class T>
Vec<T> operator-(Vec<T> a, Vec<T> b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
template <class T>
Vec<T> operator*(T s, Vec<T> a) { return {s * a.x, s * a.y, s * a.z}; }
template <class T>
T dot(Vec<T> a, Vec<T> b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
template <class T>
Vec<T> unit(Vec<T> a) { return (1 / std::sqrt(dot(a, a))) * a; }

using Wide = Vec<long double>;

// The mirror's point at (x, y) and the unit normal there.
struct Traced {
    Wide point, normal;
};
Traced traced(const Surface& mirror, double x_mm, double y_mm) {
    const long double rho = std::hypot(static_cast<long double>(x_mm), static_cast<long double>(y_mm));
    const long double slope = mirror.sag_slope(static_cast<double>(rho));
    const Wide p{x_mm, y_mm, mirror.sag_mm(static_cast<double>(rho))};
    const Wide normal = rho > 0 ? unit(Wide{-slope * x_mm / rho, -slope * y_mm / rho, 1}) : Wide{0, 0, 1};
    return {p, normal};
}

// The ray from (source_x, 0, plane) over the point p, reflected about the
// unit normal, to the plane z = plane: x of where it lands.
template <class T>
T landing(Vec<T> p, Vec<T> normal, T source_x, T plane) {
    const Vec<T> in = unit(p - Vec<T>{source_x, 0, plane});
    const Vec<T> out = in - (2 * dot(in, normal)) * normal;
    if (!(out.z > 0)) return NAN;
    const T t = (plane - p.z) / out.z;
    return p.x + t * out.x;
}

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
    const long double plane = static_cast<long double>(mirror.radius_of_curvature_mm()) + tester.offset_mm;
    const Traced at = traced(mirror, x_mm, y_mm);
    return static_cast<double>(landing<long double>(at.point, at.normal, source_x_mm, plane));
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

FacePoint face_point(const Surface& mirror, double x_mm, double y_mm) {
    const Traced at = traced(mirror, x_mm, y_mm);
    return {x_mm,
            y_mm,
            static_cast<double>(at.point.z),
            static_cast<double>(at.normal.x),
            static_cast<double>(at.normal.y),
            static_cast<double>(at.normal.z)};
}

double knife_plane_mm(double radius_of_curvature_mm, const Tester& tester) {
    return static_cast<double>(static_cast<long double>(radius_of_curvature_mm) + tester.offset_mm);
}

double landing_x_mm(const FacePoint& point, double knife_plane_mm, double source_x_mm) {
    return landing<double>({point.x_mm, point.y_mm, point.z_mm}, {point.normal_x, point.normal_y, point.normal_z},
                           source_x_mm, knife_plane_mm);
}

SourceImage source_image(const FacePoint& point, const Tester& tester, double knife_plane_mm) {
    SourceImage image{landing_x_mm(point, knife_plane_mm), 0};
    if (tester.source_width_mm > 0) {
        const double half = tester.source_width_mm / 2;
        image.half_width_mm =
            std::fabs(landing_x_mm(point, knife_plane_mm, half) - landing_x_mm(point, knife_plane_mm, -half)) / 2;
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
