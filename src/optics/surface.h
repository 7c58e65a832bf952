// The mirror under test as a surface: the target conic of the run (its
// diameter, radius of curvature R = 2f and conic constant b) plus the
// test's error on the glass, a cubic spline in the radius through the
// reduction's heights at the zone edges.  Radii in, sags and slopes out.
//
// Coordinates: the vertex at z = 0, the axis towards the centre of
// curvature (the tester) is +z, so the concave conic has the sag
// z(r) = r^2 / (R + sqrt(R^2 - (1 + b) r^2)), which solves
// r^2 = 2 R z - (1 + b) z^2 and is positive off the vertex.
//
// The error is a cubic spline and not the polygon of the heights: the
// polygon's corners would draw rings that the mirror does not have.
//
// Sign of the error: positive is glass high, the surface standing nearer
// the tester than the target conic.  It is the sign of the reduction's
// heights (a zone whose reading lies beyond the theoretical one, further
// from the mirror, slopes the glass down towards the edge).
#pragma once

#include <vector>

#include "analysis/averaged_set.h"
#include "reduction/run_record.h"

namespace knifeedge::optics {

// A cubic spline y(r) through (r_i, y_i), r_0 = 0 < r_1 < ... < r_n, with
// zero slope at r = 0 and a continuous slope, whose slope at the middle of
// each piece is the piece's chord (y_i - y_(i-1)) / (r_i - r_(i-1)).  A
// Couder zone's reading is the slope at its mean radius, and the
// reduction's height steps are those slopes times the zone widths, so this
// surface gives every zone's reading back.  The condition fixes the slope
// at each node in turn from the centre, s_i = 2 chord_i - s_(i-1), up to
// the edge's: the edge has no end condition of its own.  It reproduces
// every parabola a + c r^2.  Past the last node the last piece goes on;
// negative radii mirror the positive ones.
class ZeroSlopeSpline {
public:
    ZeroSlopeSpline() = default;  // y = 0 everywhere
    // Throws std::invalid_argument unless r_0 = 0, the radii grow strictly,
    // and all values are finite.
    ZeroSlopeSpline(std::vector<double> radius_mm, std::vector<double> value);

    double value(double r_mm) const;
    double slope(double r_mm) const;  // dy/dr
    const std::vector<double>& nodes_mm() const { return radius_mm_; }
    const std::vector<double>& values() const { return value_; }
    const std::vector<double>& node_slopes() const { return slope_; }

private:
    std::vector<double> radius_mm_, value_, slope_;  // the slopes at the nodes
    std::size_t piece(double r_mm) const;
};

class Surface {
public:
    // A perfect conic.  Throws std::invalid_argument for a diameter or
    // radius that is not positive and finite, a non-finite conic, or a conic
    // that does not reach the edge ((1 + b) (D/2)^2 >= R^2).
    Surface(double diameter_mm, double radius_of_curvature_mm, double conic);
    // The target conic of a reduced run plus its error: the heights of
    // analysis::profile_of (waves on the glass) in mm of the run's waves
    // per mm (5600 Å when the run has none).  Throws std::invalid_argument
    // for a run whose mirror or zones cannot make a surface.
    explicit Surface(const Run& reduced);
    // A sitting's sets averaged: the surface of the mean readings reduced.
    explicit Surface(const analysis::AveragedSet& averaged);

    double diameter_mm() const { return diameter_mm_; }
    double radius_of_curvature_mm() const { return radius_mm_; }
    double conic() const { return conic_; }

    double conic_sag_mm(double r_mm) const;    // the exact target
    double conic_slope(double r_mm) const;     // its dz/dr
    double error_mm(double r_mm) const;        // glass high positive
    double error_slope(double r_mm) const;
    double sag_mm(double r_mm) const { return conic_sag_mm(r_mm) + error_mm(r_mm); }
    double sag_slope(double r_mm) const { return conic_slope(r_mm) + error_slope(r_mm); }

    // The spline's nodes: 0, then the zones' outer radii (empty for a
    // perfect conic), and the error there in mm.
    const ZeroSlopeSpline& error_spline() const { return error_; }

private:
    double diameter_mm_ = 0, radius_mm_ = 0, conic_ = 0;
    ZeroSlopeSpline error_;
};

}  // namespace knifeedge::optics
