// A geometric Foucault shadowgram written for the tests, independently of
// the imaging library: a conic mirror (with a turned edge when asked), the
// source moving with the knife at axial offset d from the paraxial centre of
// curvature, each ray traced exactly in its meridional plane to the knife's
// plane, and the grey of a point the fraction of a slit's image that passes
// a knife through the axis.  The camera lays the disc anywhere on the
// picture, the knife at any angle, and a Couder mask of +-20 degree windows
// over the zone radii when asked.  The zone's own reading is the knife
// offset at which the mean grey over its two windows is the same, found by
// bisection on a fine polar grid of the windows.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "imaging/grey_image.h"

namespace knifeedge::imaging::test {

struct Mirror {
    double diameter_mm = 150;
    double focal_length_mm = 1200;
    double conic = -1;
    int zones = 5;
    double turned_edge_mm = 0;  // depth of a turned edge over the outer tenth (0: none)
    double slit_mm = 0.02;
    std::vector<double> outers = {};  // the zones' outer radii; equal areas when empty

    double radius_of_curvature() const { return 2 * focal_length_mm; }
    double semi_diameter() const { return diameter_mm / 2; }
    // Zone k's outer radius (k from 1).
    double zone_outer(int k) const {
        if (!outers.empty()) return outers[static_cast<std::size_t>(k - 1)];
        return semi_diameter() * std::sqrt(static_cast<double>(k) / zones);
    }
    std::vector<double> zone_outers() const {
        std::vector<double> outers;
        for (int k = 1; k <= zones; ++k) outers.push_back(zone_outer(k));
        return outers;
    }
    // Slope dz/dr of the glass: the conic's and the turned edge's.
    double slope(double r) const {
        const double R = radius_of_curvature();
        const double k1 = 1 + conic;
        const double root = std::sqrt(1 - k1 * r * r / (R * R));
        double s = r / (R * root);
        const double start = 0.9 * semi_diameter();
        if (turned_edge_mm != 0 && r > start) {
            const double t = (r - start) / (semi_diameter() - start);
            s -= turned_edge_mm * 3 * t * t / (semi_diameter() - start);
        }
        return s;
    }
    double sag(double r) const {
        const double R = radius_of_curvature();
        const double k1 = 1 + conic;
        double z = r * r / (R * (1 + std::sqrt(1 - k1 * r * r / (R * R))));
        const double start = 0.9 * semi_diameter();
        if (turned_edge_mm != 0 && r > start) {
            const double t = (r - start) / (semi_diameter() - start);
            z -= turned_edge_mm * t * t * t;
        }
        return z;
    }
    // Where the ray from the source at offset d, reflected at radius r,
    // crosses the knife's plane: its distance from the axis, signed, in mm.
    double ray_at_knife(double r, double d) const {
        const double R = radius_of_curvature();
        const double z = sag(r);
        const double sz = R + d;
        double ux = r, uz = z - sz;
        const double ul = std::hypot(ux, uz);
        ux /= ul;
        uz /= ul;
        double nx = -slope(r), nz = 1;
        const double nl = std::hypot(nx, nz);
        nx /= nl;
        nz /= nl;
        const double dot = ux * nx + uz * nz;
        const double vx = ux - 2 * dot * nx, vz = uz - 2 * dot * nz;
        const double t = (sz - z) / vz;
        return r + t * vx;
    }
    // The grey at (r, angle from the cut): the fraction of the slit's image
    // past the knife.
    double grey(double r, double cos_angle, double d) const {
        return std::clamp(0.5 + ray_at_knife(r, d) * cos_angle / slit_mm, 0.0, 1.0);
    }
};

// The knife offset at which zone k's two windows pass as much light, by
// bisection between `low` and `high` (which must bracket it).
inline double zone_null(const Mirror& m, int k, double low, double high) {
    const double inner = k == 1 ? 0 : m.zone_outer(k - 1), outer = m.zone_outer(k);
    auto balance = [&](double d) {
        double left = 0, right = 0;
        constexpr int radial = 200, angular = 60;
        for (int i = 0; i < radial; ++i) {
            const double r = inner + (outer - inner) * (i + 0.5) / radial;
            for (int j = 0; j < angular; ++j) {
                const double angle = (-20 + 40 * (j + 0.5) / angular) * std::numbers::pi / 180;
                const double c = std::cos(angle);
                right += r * m.grey(r, c, d);
                left += r * m.grey(r, -c, d);
            }
        }
        return left - right;
    };
    double b_low = balance(low);
    for (int i = 0; i < 60; ++i) {
        const double mid = 0.5 * (low + high);
        const double b_mid = balance(mid);
        if ((b_mid < 0) == (b_low < 0)) {
            low = mid;
            b_low = b_mid;
        } else {
            high = mid;
        }
    }
    return 0.5 * (low + high);
}

struct Camera {
    int width_px = 600, height_px = 600;
    double centre_x_px = 300, centre_y_px = 300;
    double radius_px = 200;
    double cut_angle_rad = 0;
    bool mask = false;
    double lit = 230;  // the grey of a fully lit point, in 8-bit levels
};

// The shadowgram at knife offset d, in 8-bit levels (not yet rounded).
inline GreyImage render(const Mirror& m, const Camera& camera, double d) {
    // The ray's landing point as a table over the radius.
    constexpr int table = 2048;
    std::vector<double> landing(table + 1);
    const double a = m.semi_diameter();
    for (int i = 0; i <= table; ++i) landing[static_cast<std::size_t>(i)] = m.ray_at_knife(a * i / table, d);
    GreyImage image(camera.width_px, camera.height_px, 0);
    const double scale = a / camera.radius_px;
    const double cx = std::cos(camera.cut_angle_rad), cy = std::sin(camera.cut_angle_rad);
    const double cos_window = std::cos(20 * std::numbers::pi / 180);
    // Four samples a pixel smooth the edge of the disc and of the mask.
    constexpr double offsets[2] = {-0.25, 0.25};
    for (int y = 0; y < camera.height_px; ++y)
        for (int x = 0; x < camera.width_px; ++x) {
            double sum = 0;
            for (const double ox : offsets)
                for (const double oy : offsets) {
                    const double dx = (x + ox - camera.centre_x_px) * scale, dy = (y + oy - camera.centre_y_px) * scale;
                    const double r = std::hypot(dx, dy);
                    if (r >= a) continue;
                    const double along = r > 0 ? (dx * cx + dy * cy) / r : 1;
                    if (camera.mask && std::abs(along) < cos_window) continue;
                    const double t = r / a * table;
                    const int i = std::min(table - 1, static_cast<int>(t));
                    const double f = t - i;
                    const double at_knife = landing[static_cast<std::size_t>(i)] * (1 - f) + landing[static_cast<std::size_t>(i + 1)] * f;
                    sum += std::clamp(0.5 + at_knife * along / m.slit_mm, 0.0, 1.0);
                }
            image.at(x, y) = static_cast<float>(camera.lit * sum / 4);
        }
    return image;
}

}  // namespace knifeedge::imaging::test
