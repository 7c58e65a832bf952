// The mirror every timed screen and session works on: a 250 mm f/5
// paraboloid tested with a ten-zone mask, with readings a few hundredths of
// a millimetre off the ideal ones, as a real test gives them.
#pragma once

#include <string>

#include "reduction/reduction.h"
#include "reduction/run_record.h"

namespace knifeedge::bench {

inline constexpr float ten_zone_outer_radii[10] = {40, 56, 69, 80, 89, 98, 106, 112, 119, 125};
inline constexpr float ten_zone_readings[10] = {0, 0.39f, 0.69f, 1.05f, 1.35f, 1.65f, 2.01f, 2.33f, 2.58f, 2.92f};
inline constexpr const char* ten_zone_radii_text[10] = {"40", "56", "69", "80", "89", "98", "106", "112", "119", "125"};
inline constexpr const char* ten_zone_readings_text[10] = {"0",    "0.39", "0.69", "1.05", "1.35",
                                                           "1.65", "2.01", "2.33", "2.58", "2.92"};

// The run as the dialogue leaves it after the reduction, magnification 10.
inline Run reduced_ten_zone_run() {
    Run run;
    run.mirror = {250, 1250, 10, -1};
    for (int z = 1; z <= 10; ++z) {
        run.zones.outer_radius[z] = ten_zone_outer_radii[z - 1];
        run.zones.reading[z] = ten_zone_readings[z - 1];
    }
    run.values.waves_per_mm = 1785.714f;
    run.values.vertical_magnification = 10;
    run_reduction(run);
    return run;
}

// What the user types for the parameter entry: diameter, focal length, zone
// count, conic constant and the ten outer radii, each line ended by `enter`.
inline std::string ten_zone_parameter_keys(const std::string& enter) {
    std::string keys = "250" + enter + "1250" + enter + "10" + enter + "-1" + enter;
    for (const char* r : ten_zone_radii_text) keys += r + enter;
    return keys;
}

// The ten readings and the magnification 10.
inline std::string ten_zone_reading_keys(const std::string& enter) {
    std::string keys;
    for (const char* r : ten_zone_readings_text) keys += r + enter;
    return keys + "10" + enter;
}

// The keys from the title to the main menu (a line break is Enter): title
// key, parameters, readings, magnification 10.
inline std::string ten_zone_menu_keys() { return "x" + ten_zone_parameter_keys("\n") + ten_zone_reading_keys("\n"); }

// A whole session as a key file: to the main menu, the table, the curve, a
// second magnification of 20 after it, and the end.
inline std::string ten_zone_session_keys() { return ten_zone_menu_keys() + "1x2x20\n5"; }

}  // namespace knifeedge::bench
