// The views of a mirror at the tester and under the stars, as the simulate
// command and the report draw them: a view's values, the reason a view
// cannot be drawn over a mirror, and the optics library's image of it made
// into picture bytes (the Couder mask's openings drawn in red over it, the
// star's panels beside the perfect mirror's, the MTF and encircled energy
// as curves).
#pragma once

#include <string>

#include "optics/surface.h"
#include "optics/tester.h"
#include "reduction/run_record.h"
#include "views/picture.h"

namespace knifeedge {

enum class ViewKind { foucault, ronchi, star, psf, mtf };

// Foucault and Ronchi, the views at the centre of curvature.
inline bool tester_view(ViewKind k) { return k == ViewKind::foucault || k == ViewKind::ronchi; }

struct SimulateSettings {
    int size_px = 512;
    bool diffraction = false;
    optics::SourceShape source = optics::SourceShape::slit;
    double source_width_mm = 0.02;
    bool mask = false;
    double obstruction_mm = 0;
    bool against_target = false;
};

struct SimulateView {
    ViewKind kind = ViewKind::foucault;
    SimulateSettings settings;
    double offset_mm = 0;         // the tester's stage from the centre of curvature
    double cut_mm = 0;            // the knife's edge across the axis
    double lines_per_mm = 0;      // the grating's
    double defocus = 0;           // the star's, in waves P-V, or mm of travel
    bool defocus_in_mm = false;
};

// The line to show when the view cannot be drawn over `mirror`: a picture
// or grid past 256 MiB, an obstruction not smaller than the mirror, a
// knife or grating past the mirror's range (R/20), an edge past the light;
// empty when it can.
std::string view_refusal(const optics::Surface& mirror, const SimulateView& view);

// The view of `run`'s surface `mirror`, which view_refusal has passed;
// false and the optics library's reason when it cannot be drawn.
bool draw_view(const Run& run, const optics::Surface& mirror, const SimulateView& view, Picture& picture,
               std::string& error);

}  // namespace knifeedge
