// A mirror's run as the dialogue leaves it after the reduction: its data,
// outer radii, readings and magnification typed, then reduced.
#pragma once

#include <vector>

#include "reduction/reduction.h"

namespace knifeedge::analysis::test {

inline Run reduced_mirror(float diameter, float focal_length, float conic, const std::vector<float>& radii,
                          const std::vector<float>& readings, float magnification) {
    Run run;
    run.mirror = {diameter, focal_length, static_cast<float>(radii.size()), conic};
    for (std::size_t z = 1; z <= radii.size(); ++z) {
        run.zones.outer_radius[z] = radii[z - 1];
        run.zones.reading[z] = z <= readings.size() ? readings[z - 1] : 0.0f;
    }
    run.values.waves_per_mm = 1785.714f;
    run.values.vertical_magnification = magnification;
    run_reduction(run);
    return run;
}

}  // namespace knifeedge::analysis::test
