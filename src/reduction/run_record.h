// The data of one run: the mirror's parameters, the zone table, the run
// values and the reduction's summary values.  One plain record, owned by
// run_dialogue; every number is a single-precision value and 0 at start.
#pragma once

#include <algorithm>
#include <array>

namespace knifeedge {

struct MirrorSetup {
    float diameter = 0;        // mm, 50..1000
    float focal_length = 0;    // mm, diameter..100 x diameter
    float zone_count = 0;      // whole number 2..10
    float conic_constant = 0;  // b: -1 paraboloid, 0 sphere
};

inline constexpr int zone_rows = 20;

// Fourteen columns of twenty rows, indexed by zone number from 1 (index 0
// is never used).  The eighth column exists and nobody uses it.
struct ZoneTable {
    using Column = std::array<float, zone_rows + 1>;
    Column outer_radius{};     // 1  mm
    Column mean_radius{};      // 2  mm
    Column zone_width{};       // 3  mm
    Column drt0{};             // 4  theoretical knife reading
    Column drt1{};             // 5  relative to zone 1
    Column reading{};          // 6  measured knife reading, mm
    Column observed_error{};   // 7
    Column unused_column{};    // 8
    Column corrected_error{};  // 9
    Column kn{};               // 10
    Column slope{};            // 11
    Column dh{};               // 12
    Column height{};           // 13
    Column plot_height{};      // 14
};

// Column k (1..14) in the order above, for the one place that walks the
// columns by position.
const ZoneTable::Column& zone_column(const ZoneTable& table, int k);

struct RunValues {
    float vertical_magnification = 0;
    float typed_magnification = 0;
    float curve_was_shown = 0;  // 0 or -1
    float waves_per_mm = 0;
    float recommended_zone_count = 0;
    float menu_choice = 0;
};

// Wavelengths of 5600 Å in one millimetre, written to three decimals.
inline constexpr float waves_per_mm_5600 = 1785.714f;

struct ReductionSummary {
    float radius_of_curvature = 0;
    float graph_x_scale = 0;
    float weighted_error_sum = 0;
    float weight_sum = 0;
    float correction = 0;
    float edge_height = 0;
    float plot_height_max = 0;
    float plot_height_min = 0;
    float accuracy_denominator = 0;
    float rounding_factor = 0;
};

// The tester the readings come from: a light source that moves with the
// knife edge (what the reduction takes), or one fixed beside it, whose
// readings the dialogue converts to the moving source's before the
// reduction (fixed_source.h).  The same for every test of a session.
enum class LightSource { moving, fixed };

struct Run {
    MirrorSetup mirror;
    ZoneTable zones;
    RunValues values;
    ReductionSummary summary;
    LightSource source = LightSource::moving;
};

// A zone number used as a row: nearest integer, halves to even, kept inside
// 0..zone_rows (NaN gives 0).
int zone_row(float zone);

// The bound of a loop over `count` zones, taken once: the zone number runs
// 1, 2, ... while it is not above it.  Never past `last_row`; a NaN count
// stays NaN, so that the loop runs no zone.
inline float zone_loop_bound(float count, float last_row = zone_rows) {
    return std::min(count, last_row);
}

}  // namespace knifeedge
