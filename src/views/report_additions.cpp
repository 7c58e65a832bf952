// A mirror's report in; its latest sitting made into a surface, that
// surface's best-focus error as the map's radius function, and the
// pictures of report_pictures, out.
#include "views/report_additions.h"

#include <memory>
#include <stdexcept>

#include "views/best_focus_error.h"
#include "views/report_pictures.h"

namespace knifeedge {

analysis::MapError smooth_map_error(const analysis::MirrorReport& mirror) {
    analysis::MapError map;
    if (mirror.sittings.empty()) return map;
    std::shared_ptr<const BestFocusError> error;
    try {
        error = std::make_shared<const BestFocusError>(optics::Surface(mirror.sittings.back().run));
    } catch (const std::invalid_argument&) {
        return map;
    }
    map.nm = [error](double radius_mm) { return error->nm(radius_mm); };
    map.between_edges = "a smooth curve, a cubic spline through the zones' heights with no slope at the centre";
    return map;
}

analysis::MirrorAdditions report_additions(const analysis::MirrorReport& mirror) {
    return {mirror_pictures(mirror), smooth_map_error(mirror)};
}

}  // namespace knifeedge
