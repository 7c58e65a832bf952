// The views of the simulate command: the text of a view's option read
// into its values, and the view over a run's surface, its figures and
// (drawn by views/view_pictures.h) its picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/json_writer.h"
#include "reduction/run_record.h"
#include "views/view_pictures.h"

namespace knifeedge {

// `text` the value of the view's option ("0.3:0.01", "100:10", "4/mm:-8",
// "2", "1.5mm", or empty for --psf and --mtf); nullopt and the line to show
// when it does not read, or a setting does not go with the view.
std::optional<SimulateView> parse_view(ViewKind kind, std::string_view text, const SimulateSettings& settings,
                                       std::string& error);

struct SimulateResult {
    Picture picture;      // drawn only when asked for
    std::string summary;  // the figures as lines of text
};

// False and the line to show for a mirror that makes no surface, a value
// past the mirror's range, or a picture or grid past 256 MiB.  With
// `figures`, an object the caller has opened, the figures are written into
// it as members.
bool simulate_view(const Run& run, const SimulateView& view, bool picture, SimulateResult& result, std::string& error,
                   JsonWriter* figures = nullptr);

}  // namespace knifeedge
