// The texts of the dialogue's screens, one record per language: every text
// that the title, the parameter and readings entry, the menu and its panel,
// the table and the curve print.  The screens take their texts from the set
// they are given; numbers, pictures' fields and drawings are theirs, not the
// set's.  Each text of a set stands where the same member of the German set
// stands, and fits the room the screen has there (text_fields.h).
#pragma once

#include <array>
#include <string_view>

namespace knifeedge {

struct Texts {
    // Title screen (text mode, from the cursor where the program started).
    std::string_view title_program;
    std::string_view title_purpose;  // printed staying, then an empty line ends it
    std::string_view title_mirrors;
    std::string_view title_kinds;
    std::string_view title_method;
    std::string_view title_tester;
    std::string_view title_source;  // too long to share a line with title_masks
    std::string_view title_masks;
    std::string_view title_precision;
    std::string_view title_wavelength;
    std::string_view title_minimum;
    std::string_view title_wavefront;
    std::string_view credit_name;  // from column 13
    std::string_view credit_line;  // from column 17

    // Diameter and focal length, on the input row over the backdrop.
    std::string_view diameter_prompt;
    std::string_view diameter_range;  // row 27, blanked by 33 blanks once a diameter fits
    std::string_view focal_length_prompt;
    std::string_view focal_range_open;  // then the diameter
    std::string_view focal_range_and;   // then 100 times the diameter
    std::string_view focal_range_close;

    // The recommended zone count.
    std::string_view zones_heading;
    std::string_view zones_for;     // then the diameter
    std::string_view zones_mirror;
    std::string_view zones_ratio;   // then the focal ratio
    std::string_view zones_equals;  // then the recommendation
    std::string_view zones_limit;
    std::string_view zones_accept;
    std::string_view zone_count_prompt;

    // The conic constant.
    std::string_view conic_heading;
    std::array<std::string_view, 5> conic_kinds;  // rows 8, 10, 12, 14, 16
    std::string_view conic_prompt;

    // The recommended radii and the radius of each zone.
    std::string_view radii_heading;
    std::string_view radii_zone;  // then the zone through "##"
    std::string_view radii_unit;  // then the radius through "###"
    std::string_view radii_enter_open;   // then the zone count
    std::string_view radii_enter_close;
    std::string_view radius_prompt;  // then the zone number
    std::string_view zone_prompt_unit;  // after the zone number of a radius or reading, before "? "

    // Readings and the magnification.
    std::string_view reading_prompt;  // then the zone number
    std::string_view magnification_prompt;  // no "? " after it

    // Main menu and its panel.
    std::string_view menu_heading;
    std::array<std::string_view, 5> menu_items;  // one width, so that they share a column
    std::string_view menu_hint;
    std::string_view menu_wrong_key;
    std::string_view panel_heading;  // from column 32
    // Pictures: 20 blanks are put in front; the run of "#" is the number's field.
    std::string_view panel_diameter;
    std::string_view panel_focal_length;
    std::string_view panel_radius_of_curvature;
    std::string_view panel_focal_ratio;  // text; the ratio follows in column 47
    std::string_view panel_conic_constant;
    std::string_view panel_zone_count;

    // The table's headings, the first block's six, then the second's.
    std::array<std::string_view, 12> table_headings;

    // The curve: its header, and the result line with lambdas drawn into its
    // gaps at fixed pixels.
    std::string_view curve_origin;
    std::string_view curve_diameter;
    std::string_view curve_focal_length;
    std::string_view curve_ratio_open;
    std::string_view curve_ratio_close;
    std::string_view curve_magnification;
    std::string_view curve_conic;
    std::string_view curve_wavelength;
    std::string_view curve_step;
    std::string_view result_max;
    std::string_view result_surface;
    std::string_view result_error_for;
    std::string_view result_open;
    std::string_view result_wavefront;
    std::string_view result_error;
    std::string_view result_close;

    // Row 30 of the readings, menu, table and curve screens of a session
    // whose readings come from a fixed-source tester, centred.
    std::string_view fixed_source_note;
};

// Today's texts, the program's own spellings included; the default.
extern const Texts german_texts;
// The same screens in English.
extern const Texts english_texts;

// The set of a language code, "de" or "en", or nullptr.
const Texts* texts_for_language(std::string_view code);

}  // namespace knifeedge
