// Readings of a tester whose light source stands fixed on the axis at the
// mirror's paraxial centre of curvature, turned into the readings a tester
// whose source moves with the knife edge takes of the same zones, which is
// what the reduction compares with its theoretical readings.
//
// Every reading below is a knife position along the axis, measured away from
// the mirror from the paraxial centre of curvature R, for a zone of radius h
// on the conic y^2 = 2 R z - (1 + b) z^2 (sagitta z at height h), whose point
// P = (z, h) sees the source at S = (R, 0):
// - moving source: the knife and the source are one point, which sees the
//   zone dark where the zone's normal meets the axis, at R - b z: the
//   reading is -b z, of which the reduction's -b h^2 / (2 R) is the
//   first-order form;
// - fixed source: the light of the zone comes back through the axis, at the
//   knife, where the ray from S reflected at P meets it: the reading
//   2 (-b z) (a c + h^2) / (2 a c + h^2 - c^2) with a = R - z and
//   c = R - (1 + b) z, the ray traced once and solved in closed form; for a
//   paraboloid it is h^2 / R + h^4 / (2 R^3), exactly.
// The normal at P halves the angle S P K between the source and the point K
// where the light returns, so it meets the axis at the point that divides
// S K as |PS| to |PK|: a fixed-source reading k gives the moving-source
// reading k |PS| / (|PS| + |PK|), for any zone, ideal or not.
#pragma once

#include <optional>

#include "reduction/run_record.h"

namespace knifeedge {

// The sagitta z of the conic at height h; nullopt where the conic has no
// point at that height (an ellipsoid narrower than h) or R is not positive.
std::optional<long double> conic_sagitta_mm(long double h_mm, long double r_mm, long double conic);

// The moving-source reading of the zone at h on the conic, -b z.
std::optional<long double> ideal_moving_source_reading_mm(long double h_mm, long double r_mm, long double conic);

// The fixed-source reading of the zone at h on the conic; nullopt also where
// the returning ray runs parallel to the axis or away from it.
std::optional<long double> ideal_fixed_source_reading_mm(long double h_mm, long double r_mm, long double conic);

// The moving-source reading of the zone at h on the conic whose light
// returns through the axis at the fixed-source reading `fixed_mm`.
std::optional<long double> moving_source_reading_mm(long double fixed_mm, long double h_mm, long double r_mm,
                                                    long double conic);

// The readings of zones 1..zone_count of `run`, typed on a fixed-source
// tester, replaced by the moving-source readings of the same zones, at the
// zone radii (the mean radii) and the radius of curvature the reduction
// takes.  A reading's zero is anywhere on the bench, so it is each
// reading's departure from the ideal fixed-source reading that is
// converted, counted from zone 1's departure, which stands for the bench's
// zero: zone 1 converts to its ideal moving-source reading plus half its
// departure, and every zone keeps that half as the common shift.  Readings
// shifted all by the same amount convert to readings shifted all by half
// of it.  Where the conic gives no ray (radii beyond an ellipsoid's
// reach), the reading is halved.  Nothing else of the run changes.
void convert_fixed_source_readings(Run& run);

}  // namespace knifeedge
