// A grey picture of the lit mirror in, the mirror's disc out: a circle
// fitted to the lit part of its edge.  The knife darkens one side of the
// disc, so the edge is looked for only where the picture falls from bright
// inside to dark outside; the circle is found by RANSAC over edge points of
// a shrunk copy (any size from 200 to 4000 px across, anywhere in the
// picture) and then fitted by least squares to the steepest fall along
// rays at full resolution.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "imaging/grey_image.h"

namespace knifeedge::imaging {

struct Disc {
    double centre_x_px = 0;
    double centre_y_px = 0;
    double radius_px = 0;
    int edge_points = 0;        // rays whose fall the final fit used
    double lit_arc_deg = 0;     // how much of the edge they cover
    double residual_rms_px = 0;
    double edge_blur_px = 0;    // the edge's width as the sigma of a Gaussian blur
    std::vector<float> edge_angles_rad;  // of the rays whose fall the fit used, from the picture's +x
};

// The disc, or nullopt and the reason in `why` ("no lit edge", "no circle
// fits the lit edge", ...).
std::optional<Disc> find_disc(const GreyImage& image, std::string& why);

// The disc fitted again to the steepest falls within `band_px` of `start`'s
// circle, or nullopt when too few rays find one.
std::optional<Disc> refit_disc(const GreyImage& image, const Disc& start, double band_px);

// The disc of a picture taken as the one whose disc is `near` was (the
// same camera, the mirror where it was to a few pixels): fitted to the
// steepest falls near `near`'s circle, as find_disc fits them near its
// coarse circle, without the search over the whole picture; nullopt when
// the rim is not where `near` puts it (moved by more than 3 px or 1 % of
// its radius, or the falls scattered about the circle by more than 0.5 px
// and twice `near`'s), and find_disc is needed.
std::optional<Disc> find_disc_near(const GreyImage& image, const Disc& near);

// The disc's centre fitted again with its radius kept, to the steepest
// falls within 6 px of its circle.
std::optional<Disc> refit_centre(const GreyImage& image, const Disc& start);

}  // namespace knifeedge::imaging
