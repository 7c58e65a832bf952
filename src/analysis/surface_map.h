// The glass's error as a false-colour disc: the mirror seen from the front,
// each radius coloured by its error against the reference, the central
// obstruction left blank, the zones' edges as thin circles, and a colour
// scale in nanometres and in waves beside it.  The error is a function of
// the radius, given by the caller: the report's own profile, or a smooth
// surface through the same heights where a library of surfaces is at hand.
// Colours run from dark blue (low) through grey to yellow (high), with
// lightness rising all the way, so that greyscale print and red-green
// colour blindness keep the order.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace knifeedge::analysis {

struct SurfaceMapSpec {
    std::string id, title, description;
    double radius_mm = 0;              // the mirror's edge
    double obstruction_radius_mm = 0;  // blank inside; 0 for none
    std::vector<double> zone_edges_mm;
    std::function<double(double radius_mm)> error_nm;  // on the glass, high positive
};

// The error a caller gives the report's map in place of the profile's
// heights straight between the zones' edges: on the glass, in nm against
// the target conic at the best focus, glass high positive; and the words
// that say how it runs between the edges, for the map's text alternative.
struct MapError {
    std::function<double(double radius_mm)> nm;
    std::string between_edges;  // e.g. "a smooth curve through the zones' heights"
};

std::string surface_map_svg(const SurfaceMapSpec& map);

// The colour of `t` from 0 (low) to 1 (high) as "#RRGGBB".
std::string map_colour(double t);

}  // namespace knifeedge::analysis
