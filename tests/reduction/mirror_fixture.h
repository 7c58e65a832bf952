// A run record with a mirror, its outer radii, the readings and the
// magnification typed in, as the dialogues leave it before the reduction.
#pragma once

#include <cstddef>
#include <vector>

#include "reduction/run_record.h"

namespace knifeedge::test {

// The fourteen columns in table order.
inline constexpr ZoneTable::Column ZoneTable::*all_columns[] = {
    &ZoneTable::outer_radius,    &ZoneTable::mean_radius, &ZoneTable::zone_width,
    &ZoneTable::drt0,            &ZoneTable::drt1,        &ZoneTable::reading,
    &ZoneTable::observed_error,  &ZoneTable::unused_column,
    &ZoneTable::corrected_error, &ZoneTable::kn,          &ZoneTable::slope,
    &ZoneTable::dh,              &ZoneTable::height,      &ZoneTable::plot_height,
};

// Marks rows first..zone_rows of every column, to see that nobody writes them.
inline constexpr float untouched = 7.0f;
inline void mark_rows_from(ZoneTable& t, int first) {
    for (auto column : all_columns)
        for (int z = first; z <= zone_rows; ++z) (t.*column)[z] = untouched;
}

inline constexpr float typed_waves_per_mm = 1785.714f;

struct TypedMirror {
    float focal_length = 1000;
    float conic_constant = -1;
    std::vector<float> outer_radii;
    std::vector<float> readings;  // empty: every reading 0
    float magnification = 1;
};

inline Run typed_run(const TypedMirror& m) {
    Run run;
    run.mirror.diameter = 200;
    run.mirror.focal_length = m.focal_length;
    run.mirror.conic_constant = m.conic_constant;
    run.mirror.zone_count = static_cast<float>(m.outer_radii.size());
    for (std::size_t i = 0; i < m.outer_radii.size(); ++i) run.zones.outer_radius[i + 1] = m.outer_radii[i];
    for (std::size_t i = 0; i < m.readings.size(); ++i) run.zones.reading[i + 1] = m.readings[i];
    run.values.waves_per_mm = typed_waves_per_mm;
    run.values.vertical_magnification = m.magnification;
    return run;
}

// The two worked mirrors: focal length 1000 mm, paraboloid.
inline TypedMirror two_zone_mirror() { return {1000, -1, {50, 100}, {0, 1}, 1}; }
inline TypedMirror three_zone_mirror() { return {1000, -1, {40, 70, 100}, {0, 0.5f, 1.3f}, 1}; }

}  // namespace knifeedge::test
