// The pipeline of the imaging library: a series of grey pictures of the
// lit mirror, each at a known axial knife position, and the mirror's
// diameter and zone radii in; each zone's reading, its standard error and
// its balance curve out.
//
//   per picture: disc (disc_finder, first where the last picture's lay;
//   a disc far smaller than the series' fitted again at the series' radius;
//   behind a mask, one whose rim shows on one side only centred again with
//   the radius of those that show both; the series' median disc for all
//   when they agree within half a pixel, behind a mask fitted again in the
//   series' brightest light; a flat picture's disc, fitted to its whole
//   rim, for all when it agrees with theirs)
//   -> knife direction over the series
//   (knife_direction, unless given) -> each zone's two openings and their
//   robust means (openings)
//   per zone:    the two sides flat-fielded -> balance
//   B = (L - R) / (L + R) at each knife position -> the zero of a straight
//   line near the crossing (balance_fit), or a message naming the side on
//   which more pictures are needed -> the standard error widened by what
//   the points of a zone share: the readings again with the discs moved
//   along the cut and grown by their uncertainty, and the flat field's
//   uncertainty through the balance's slope.
//
// The flat field: with a flat picture on the series' disc, each picture
// is measured divided by it pixel by pixel; with one elsewhere, each
// opening's light in it is that side's gain; without one, the gains are
// those for which a zone's two openings share one light along the series.
//
// Knife positions are in mm and grow away from the mirror, as the
// dialogue's readings do: a picture "inside" a zone's null was taken with
// the knife nearer the mirror than the null.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "imaging/balance_fit.h"
#include "imaging/disc_finder.h"
#include "imaging/grey_image.h"
#include "imaging/openings.h"

namespace knifeedge::imaging {

enum class Windows { automatic, virtual_arcs, mask };

struct SeriesSetup {
    double diameter_mm = 0;
    std::vector<double> zone_outer_mm;      // zone 1 from the centre, each from the last one's outer radius
    std::optional<double> knife_angle_deg;  // from vertical, counter-clockwise on the picture; found when absent
    Windows windows = Windows::automatic;
    // A picture of the mirror lit whole, the knife withdrawn, taken as the
    // series was (the camera, the mask and the exposure unchanged): each
    // opening's light there is its gain, in place of the gains that the
    // series' shared light gives.  None when null.
    const GreyImage* flat = nullptr;
};

struct SeriesPicture {
    const GreyImage* image = nullptr;
    double knife_mm = 0;
};

struct PictureFindings {
    Disc disc;
    bool masked = false;  // seen behind a mask; looked at only while the series' majority was open
};

struct ZoneReading {
    int zone = 0;  // from 1
    ZoneRadii radii;
    BalanceFit fit;
    std::vector<BalancePoint> curve;  // sorted by knife position
    std::string message;              // for a zone whose null the series does not bracket
};

struct SeriesReading {
    std::vector<PictureFindings> pictures;  // in the order given
    double cut_angle_rad = 0;
    bool masked = false;
    std::vector<ZoneReading> zones;
};

struct SeriesError {
    int picture = -1;  // index of the picture at fault, -1 for the series, flat_picture for the flat one
    std::string why;
};

inline constexpr int flat_picture = -2;

// The readings, or nullopt and the fault.  Needs at least three pictures,
// a diameter and at least one zone radius.
std::optional<SeriesReading> read_series(const std::vector<SeriesPicture>& pictures, const SeriesSetup& setup,
                                         SeriesError& error);

// The two sides' flat-field factors over a series: the a and b for which
// a L + b R is nearest to 1 in every picture, as the two openings of a slit
// source's shadow always share its light.  Both 1 / mean(L + R) when the
// series does not tell them apart.
std::pair<double, double> flat_field_factors(const std::vector<ZoneOpenings>& openings);

// The standard uncertainty of the log of those factors' ratio a / b, from
// the scatter of a L + b R about 1; 0 when the series cannot tell.
double flat_field_ratio_uncertainty(const std::vector<ZoneOpenings>& openings);

}  // namespace knifeedge::imaging
