// The geometric tester at the centre of curvature: a source and a knife
// (or a Ronchi grating) on one stage, the ray from each source point traced
// exactly to the mirror under test, reflected about the surface's normal
// (conic plus the error's slope) and back to the knife plane.  A point of
// the mirror in; where its rays land and how much of the source's image
// passes the knife or the grating out.
//
// Coordinates as the surface's: +z from the vertex towards the tester, the
// tester at z = R + offset.  Seen from the tester, +x is to the right and
// +y up.  The stage moves the source with the knife: both stand on the
// axis at the same z; the source's image returns to the knife plane.
// The knife's edge and the grating's lines run along y; the cut is along x.
#pragma once

#include "optics/surface.h"

namespace knifeedge::optics {

enum class SourceShape { slit, pinhole };

struct Tester {
    double offset_mm = 0;        // d: the stage from the paraxial centre of curvature, + away from the mirror
    double source_width_mm = 0;  // the slit's width (its length along y) or the pinhole's diameter; 0 a point
    SourceShape source = SourceShape::slit;
};

// The knife's edge at x = cut_mm in the knife plane; it covers x < cut_mm.
struct Knife {
    double cut_mm = 0;
};

// Lines along y, clear and opaque of equal width: clear where
// (x - phase_mm) / period_mm has a fractional part below one half.
struct Grating {
    double period_mm = 1;
    double phase_mm = 0;
};

inline constexpr double mm_per_inch = 25.4;
inline Grating grating_of_lines_per_inch(double lines_per_inch) { return {mm_per_inch / lines_per_inch, 0}; }

// The source's image that one point of the mirror sends to the knife
// plane: its centre (the ray from the source's centre) and its half width
// along x (from the rays of the source's two edges), in mm.
struct SourceImage {
    double centre_mm = 0;
    double half_width_mm = 0;
};

// The ray from (source_x_mm, 0) of the stage over the mirror's point
// (x_mm, y_mm) to the knife plane; x of where it lands.  NaN when the ray
// does not come back towards the tester.  The whole trace in long double.
double landing_x_mm(const Surface& mirror, const Tester& tester, double x_mm, double y_mm, double source_x_mm = 0);

SourceImage source_image(const Surface& mirror, const Tester& tester, double x_mm, double y_mm);

// A point of the mirror's face: where it lies (x, y as seen from the
// tester, z the glass's sag there) and the surface's unit normal, from the
// exact sag and slope in long double, stored as double.  Neither depends on
// the tester, so a picture traces them once for every pixel and only
// reflects again when the stage, the knife or the grating moves.
struct FacePoint {
    double x_mm = 0, y_mm = 0, z_mm = 0;
    double normal_x = 0, normal_y = 0, normal_z = 1;
};
FacePoint face_point(const Surface& mirror, double x_mm, double y_mm);

// The knife plane's z for a tester: the mirror's radius of curvature plus
// the stage's offset.
double knife_plane_mm(double radius_of_curvature_mm, const Tester& tester);

// The same ray reflected at a traced face point, in double: within 1e-9 mm
// of the long-double trace above over the whole face of a mirror.
double landing_x_mm(const FacePoint& point, double knife_plane_mm, double source_x_mm = 0);
SourceImage source_image(const FacePoint& point, const Tester& tester, double knife_plane_mm);

// The fraction of the source's image that passes, 0..1 (a slit's image
// uniform across its width, a pinhole's a disc).
double passing_knife(const SourceImage& image, SourceShape shape, const Knife& knife);
double passing_grating(const SourceImage& image, SourceShape shape, const Grating& grating);

// Where the knife must stand (the stage's offset from the paraxial centre
// of curvature) for the ray from the source's centre over the point (r, 0)
// to come back onto the axis: the normal's foot on the axis, for the
// surface as traced.  The Foucault null of a narrow zone at r.
double null_offset_mm(const Surface& mirror, double r_mm);

}  // namespace knifeedge::optics
