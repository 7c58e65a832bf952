// The disc, the knife's direction and a zone's radii in, the two openings
// of the zone out: the pixels left and right of the centre along the cut
// and each side's robust brightness.  Without a mask the openings are
// virtual windows, arcs of +-20 degrees over the zone's radii; with a
// physical Couder mask they are the mask's windows as the picture shows
// them: the pixels of the same arcs (widened to +-30 degrees) that are lit
// on either side of the cut, since the knife may darken one side whole,
// away from the windows' sides, where the blur mixes in the mask's dark.
#pragma once

#include <memory>
#include <vector>

#include "imaging/disc_finder.h"
#include "imaging/grey_image.h"

namespace knifeedge::imaging {

struct ZoneRadii {
    double inner_mm = 0;
    double outer_mm = 0;
};

struct OpeningGeometry {
    Disc disc;
    double mirror_radius_mm = 0;  // the disc's radius on the glass
    double cut_angle_rad = 0;     // direction of the cut from the picture's +x (0 for a vertical knife)
    bool physical_mask = false;
    // Where a mask's windows are looked for: a picture of the same size in
    // which every window is lit (the brightest of a series), or null for
    // the measured picture itself.
    const GreyImage* window_light = nullptr;
};

// Half the angle an opening spans: the virtual window's, and the sector a
// mask's window is looked for in.
inline constexpr double virtual_half_angle_deg = 20;
inline constexpr double mask_search_half_angle_deg = 30;

// The opening's rings, 2 px wide from the zone's inner radius outwards.
inline constexpr double ring_width_px = 2;

struct OpeningMeasure {
    double mean = 0;  // the opening's mean brightness: its rings' robust means weighted by their areas
    int pixels = 0;
};

struct ZoneOpenings {
    OpeningMeasure left, right;      // left: opposite the cut's direction
    std::vector<double> ring_areas;  // each ring's area in the sector, in px^2 over the sector's half angle
};

// Each opening's pixel positions (x, y) for zone `zone` on `side` (-1 left,
// +1 right); the picture is needed for a mask's windows.
std::vector<std::pair<int, int>> opening_pixels(const GreyImage& image, const OpeningGeometry& geometry,
                                                const ZoneRadii& zone, int side);

// Both openings of the zone measured.
ZoneOpenings measure_openings(const GreyImage& image, const OpeningGeometry& geometry, const ZoneRadii& zone);

// A disc moved along the cut and grown, in pixels.
struct DiscMove {
    double along_px = 0;
    double grow_px = 0;
};

OpeningGeometry moved(const OpeningGeometry& geometry, const DiscMove& move);

// Every zone's openings for the disc moved by each of `moves`, indexed
// [move][zone]: each what measure_openings gives for the moved geometry,
// to the rounding of the sums.  Virtual windows moved by less than half a
// pixel are gathered once: only the pixels near a ring's or the sector's
// edge or the rim's blur are placed again for each disc.
std::vector<std::vector<ZoneOpenings>> measure_moved_openings(const GreyImage& image, const OpeningGeometry& geometry,
                                                              const std::vector<ZoneRadii>& zones,
                                                              const std::vector<DiscMove>& moves);

// The same with the pixels placed once for the pictures of one size and
// one disc: a series whose pictures share their disc measures each by
// reading the same pixels.  Virtual windows are gathered once for any rim
// blur (each picture's fit gives its own); a mask's windows are placed once
// when they are found in the geometry's window light (which must then
// outlive this), for that blur, and on each picture otherwise.
class MovedOpenings {
public:
    MovedOpenings(int width_px, int height_px, const OpeningGeometry& geometry, const std::vector<ZoneRadii>& zones,
                  const std::vector<DiscMove>& moves);
    ~MovedOpenings();
    MovedOpenings(MovedOpenings&&) noexcept;
    MovedOpenings& operator=(MovedOpenings&&) noexcept;

    // [move][zone]: what measure_moved_openings gives for `image` and the
    // geometry with `disc` in place of its own; a picture of another size
    // or a disc elsewhere has the pixels placed again for it.
    std::vector<std::vector<ZoneOpenings>> measure(const GreyImage& image, const Disc& disc) const;

private:
    struct Layout;
    std::unique_ptr<Layout> layout_;
    std::vector<std::vector<ZoneOpenings>> measured(const GreyImage& image, const Disc& disc) const;
};

// The mean of each ring of an opening's pixels `values`, each in the ring
// `rings[i]` (counted from 0 outwards), where a pixel further from its
// ring's median than four robust standard deviations (1.4826 median
// absolute deviations), a tenth of the median and a fiftieth of the
// brightest pixel counts as that median: dust specks, hot pixels and stray
// mask edges go, the area of every ring stays, and a shadow's gradient
// along the radius is kept whole, so that two openings are equal where the
// light through them is.  NaN for a ring without pixels.
std::vector<double> robust_ring_means(const std::vector<float>& values, const std::vector<int>& rings);

// The finite ring means weighted by the rings' areas; 0 for none.
double area_weighted_mean(const std::vector<double>& ring_means, const std::vector<double>& ring_areas);

// True when the disc is mostly dark, as behind a Couder mask: less than a
// third of its area is near the brightness of its lit tenth.
bool looks_masked(const GreyImage& image, const Disc& disc);

}  // namespace knifeedge::imaging
