// A screen as the result screens find it (mode 12, colour 7, the plot's
// world window x 0..255, y -24..175 with y up), runs of the worked mirrors,
// and helpers to read rows, cells and pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "reduction/reduction.h"
#include "reduction/run_record.h"
#include "screen/cp437.h"
#include "screen/screen_text.h"
#include "screen/test_platform.h"

namespace knifeedge::testing {

struct TypedMirror {
    float diameter = 200;
    float focal_length = 1000;
    float conic_constant = -1;
    std::vector<float> outer_radii;
    std::vector<float> readings;  // missing readings are 0
    float magnification = 1;
};

// The run as the dialogue leaves it after the reduction.
inline Run reduced_run(const TypedMirror& m) {
    Run run;
    run.mirror.diameter = m.diameter;
    run.mirror.focal_length = m.focal_length;
    run.mirror.conic_constant = m.conic_constant;
    run.mirror.zone_count = static_cast<float>(m.outer_radii.size());
    for (std::size_t i = 0; i < m.outer_radii.size(); ++i) run.zones.outer_radius[i + 1] = m.outer_radii[i];
    for (std::size_t i = 0; i < m.readings.size(); ++i) run.zones.reading[i + 1] = m.readings[i];
    run.values.waves_per_mm = 1785.714f;
    run.values.vertical_magnification = m.magnification;
    run_reduction(run);
    return run;
}

// Focal length 1000 mm, paraboloid, radii 50 and 100 mm, readings 0 and 1 mm.
inline TypedMirror two_zone_mirror() { return {200, 1000, -1, {50, 100}, {0, 1}, 1}; }

struct ResultScreen : ::testing::Test, ScreenFixture {
    ResultScreen() {
        screen.set_mode(12);
        screen.set_colour(7);
        screen.set_world_window(0, -24, 255, 175, WindowOrientation::y_up);
    }

    // Queues `keys` and runs `show`; false when the keys ran out while it
    // still waited for one.
    bool run_with_keys(std::string_view keys, const std::function<void()>& show) {
        platform.keys.clear();
        platform.empty_polls = 0;
        for (char c : keys) platform.keys.push_back(std::string(1, c));
        try {
            show();
        } catch (const SessionEnded&) {
            return false;
        }
        return true;
    }

    std::string row(int r) const { return row_text(screen, r); }

    // Columns first..last (from 1) of row r, counted in screen characters.
    std::string cells(int r, int first, int last) const {
        const auto line = read_cells(screen.frame()).at(static_cast<std::size_t>(r - 1));
        std::u32string chars;
        for (int c = first; c <= last; ++c) chars += line.at(static_cast<std::size_t>(c - 1)).ch;
        std::string out;
        for (char32_t ch : chars) {
            if (ch < 0x80) {
                out += static_cast<char>(ch);
            } else if (ch < 0x800) {
                out += static_cast<char>(0xC0 | (ch >> 6));
                out += static_cast<char>(0x80 | (ch & 0x3F));
            } else {
                out += static_cast<char>(0xE0 | (ch >> 12));
                out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (ch & 0x3F));
            }
        }
        return out;
    }

    // Colour of the character in cell (r, c): 0..15, or -1 for a blank.
    int colour_at(int r, int c) const {
        return read_cells(screen.frame()).at(static_cast<std::size_t>(r - 1)).at(static_cast<std::size_t>(c - 1)).colour;
    }

    int pixel(int x, int y) const { return screen.pixel(Pixel{x, y}); }
};

inline std::string blanks(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

}  // namespace knifeedge::testing
