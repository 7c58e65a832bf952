// The views of the simulate command: the text of a view's option read
// into its values, and the view drawn over a run's surface by the optics
// library into a picture and its figures.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/picture_png.h"
#include "optics/tester.h"
#include "reduction/run_record.h"

namespace knifeedge {

enum class ViewKind { foucault, ronchi, star, psf, mtf };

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

// `text` the value of the view's option ("0.3:0.01", "100:10", "4/mm:-8",
// "2", "1.5mm", or empty for --psf and --mtf); nullopt and the line to show
// when it does not read, or a setting does not go with the view.
std::optional<SimulateView> parse_view(ViewKind kind, std::string_view text, const SimulateSettings& settings,
                                       std::string& error);

struct SimulateResult {
    Picture picture;        // drawn only when asked for
    nlohmann::json figures;
    std::string summary;    // the figures as lines of text
};

// False and the line to show for a mirror that makes no surface, a value
// past the mirror's range, a picture past 256 MiB, or a view this build
// cannot draw.
bool simulate_view(const Run& run, const SimulateView& view, bool picture, SimulateResult& result, std::string& error);

}  // namespace knifeedge
