// Where each text stands and how much room it has.  The rooms are the
// screens' own: the 79 columns of a line that must not wrap, the input row,
// the green frames of the entry screens (columns 4 to 61) and of the menu
// and its panel (columns 14 to 66), the 11 columns of a table column, and
// the fixed pixels at which the curve draws its lambdas.
#include "texts/text_fields.h"

#include <string>

namespace knifeedge {

namespace {

// A line of the text screen that must end before the last column.
constexpr int whole_line = 79;
// A prompt leaves the input row room for "? " and a typed number.
constexpr int prompt_room = 60;
// A prompt followed by a zone number and "= mm. ".
constexpr int zone_prompt_room = 50;
// Inside the frame of the entry screens, from the column a text starts in.
constexpr int entry_frame_from(int column) { return 61 - column + 1; }
// A centred text inside (or between) the boxes of the menu.
constexpr int menu_room = 50;
// A table heading, with a blank before the next column's.
constexpr int heading_room = 10;

// Screen columns of a UTF-8 text: every character of the sets takes one.
int columns_of(std::string_view utf8) {
    int columns = 0;
    for (const char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++columns;
    return columns;
}

void add(std::vector<TextField>& fields, std::string_view name, std::string_view text, Placement placement,
         Fit fit, int columns) {
    fields.push_back(TextField{name, text, placement, fit, columns});
}

template <std::size_t N>
void add_all(std::vector<TextField>& fields, const std::array<std::string_view, N>& texts,
             const std::array<std::string_view, N>& names, Placement placement, Fit fit, int columns) {
    for (std::size_t i = 0; i < N; ++i) add(fields, names[i], texts[i], placement, fit, columns);
}

}  // namespace

std::vector<TextField> text_fields(const Texts& t) {
    using P = Placement;
    using F = Fit;
    std::vector<TextField> f;
    add(f, "title_program", t.title_program, P::column, F::within, whole_line);
    add(f, "title_purpose", t.title_purpose, P::column, F::within, whole_line);
    add(f, "title_mirrors", t.title_mirrors, P::column, F::within, whole_line);
    add(f, "title_kinds", t.title_kinds, P::column, F::within, whole_line);
    add(f, "title_method", t.title_method, P::column, F::within, whole_line);
    add(f, "title_tester", t.title_tester, P::column, F::within, whole_line);
    add(f, "title_source", t.title_source, P::column, F::within, whole_line);
    add(f, "title_masks", t.title_masks, P::column, F::within, whole_line);
    add(f, "title_precision", t.title_precision, P::column, F::within, whole_line);
    add(f, "title_wavelength", t.title_wavelength, P::column, F::within, whole_line);
    add(f, "title_minimum", t.title_minimum, P::column, F::within, whole_line);
    add(f, "title_wavefront", t.title_wavefront, P::column, F::within, whole_line);
    add(f, "credit_name", t.credit_name, P::column, F::within, whole_line - 12);
    add(f, "credit_line", t.credit_line, P::column, F::within, whole_line - 16);

    add(f, "diameter_prompt", t.diameter_prompt, P::column, F::within, prompt_room);
    // The 33 blanks that clear it once a diameter fits.
    add(f, "diameter_range", t.diameter_range, P::column, F::within, 33);
    add(f, "focal_length_prompt", t.focal_length_prompt, P::column, F::within, prompt_room);
    // Row 27 with the two limits (up to 6 and 8 characters) between them.
    add(f, "focal_range_open", t.focal_range_open, P::column, F::within, 40);
    add(f, "focal_range_and", t.focal_range_and, P::after_number, F::within, 10);
    add(f, "focal_range_close", t.focal_range_close, P::after_number, F::within, 10);

    add(f, "zones_heading", t.zones_heading, P::column, F::within, entry_frame_from(7));
    // Row 10: the text, the diameter (up to 6 characters), the text.
    add(f, "zones_for", t.zones_for, P::column, F::within, 20);
    add(f, "zones_mirror", t.zones_mirror, P::after_number, F::within, entry_frame_from(7) - 20 - 6);
    // Row 12: the text, the ratio (up to 7), the text, the count (up to 5).
    add(f, "zones_ratio", t.zones_ratio, P::column, F::within, 20);
    add(f, "zones_equals", t.zones_equals, P::after_number, F::within, 5);
    add(f, "zones_limit", t.zones_limit, P::column, F::within, entry_frame_from(10));
    add(f, "zones_accept", t.zones_accept, P::column, F::within, entry_frame_from(6));
    add(f, "zone_count_prompt", t.zone_count_prompt, P::column, F::within, prompt_room);

    add(f, "conic_heading", t.conic_heading, P::column, F::within, entry_frame_from(10));
    add_all(f, t.conic_kinds, {"conic_kinds[1]", "conic_kinds[2]", "conic_kinds[3]", "conic_kinds[4]", "conic_kinds[5]"},
            P::column, F::within, entry_frame_from(10));
    add(f, "conic_prompt", t.conic_prompt, P::column, F::within, prompt_room);

    add(f, "radii_heading", t.radii_heading, P::column, F::within, entry_frame_from(15));
    // The zone's "##" and the radius's "###" stand at fixed columns.
    add(f, "radii_zone", t.radii_zone, P::column, F::same_width, 6);
    add(f, "radii_unit", t.radii_unit, P::column, F::same_width, 6);
    // Row 20 from column 6: the text, the zone count (up to 4), the text.
    add(f, "radii_enter_open", t.radii_enter_open, P::column, F::within, 34);
    add(f, "radii_enter_close", t.radii_enter_close, P::after_number, F::within, entry_frame_from(6) - 34 - 4);
    add(f, "radius_prompt", t.radius_prompt, P::column, F::within, zone_prompt_room);
    add(f, "zone_prompt_unit", t.zone_prompt_unit, P::after_number, F::within, 6);

    add(f, "reading_prompt", t.reading_prompt, P::column, F::within, zone_prompt_room);
    add(f, "magnification_prompt", t.magnification_prompt, P::column, F::within, prompt_room);

    add(f, "menu_heading", t.menu_heading, P::centred, F::within, menu_room);
    add_all(f, t.menu_items, {"menu_items[1]", "menu_items[2]", "menu_items[3]", "menu_items[4]", "menu_items[5]"},
            P::centred, F::same_width, 27);
    add(f, "menu_hint", t.menu_hint, P::centred, F::within, menu_room);
    add(f, "menu_wrong_key", t.menu_wrong_key, P::centred, F::within, menu_room);
    // From column 32 to the panel's right edge.
    add(f, "panel_heading", t.panel_heading, P::column, F::within, 66 - 32 + 1);
    add(f, "panel_diameter", t.panel_diameter, P::column, F::picture, 31);
    add(f, "panel_focal_length", t.panel_focal_length, P::column, F::picture, 31);
    add(f, "panel_radius_of_curvature", t.panel_radius_of_curvature, P::column, F::picture, 31);
    // The ratio follows in column 47, flush with the fields above and below.
    add(f, "panel_focal_ratio", t.panel_focal_ratio, P::column, F::same_width, 26);
    add(f, "panel_conic_constant", t.panel_conic_constant, P::column, F::picture, 31);
    add(f, "panel_zone_count", t.panel_zone_count, P::column, F::picture, 31);

    add_all(f, t.table_headings,
            {"table_headings[1]", "table_headings[2]", "table_headings[3]", "table_headings[4]", "table_headings[5]",
             "table_headings[6]", "table_headings[7]", "table_headings[8]", "table_headings[9]", "table_headings[10]",
             "table_headings[11]", "table_headings[12]"},
            P::heading, F::within, heading_room);

    // The curve's header beside the lambdas and the arrow it draws at fixed
    // pixels, and the result line with lambdas in its gaps.
    const auto fixed = [&](std::string_view name, std::string_view Texts::*member, Placement placement) {
        add(f, name, t.*member, placement, F::same_width, columns_of(german_texts.*member));
    };
    fixed("curve_origin", &Texts::curve_origin, P::column);
    fixed("curve_diameter", &Texts::curve_diameter, P::column);
    fixed("curve_focal_length", &Texts::curve_focal_length, P::column);
    fixed("curve_ratio_open", &Texts::curve_ratio_open, P::column);
    fixed("curve_ratio_close", &Texts::curve_ratio_close, P::after_number);
    fixed("curve_magnification", &Texts::curve_magnification, P::column);
    fixed("curve_conic", &Texts::curve_conic, P::column);
    fixed("curve_wavelength", &Texts::curve_wavelength, P::column);
    fixed("curve_step", &Texts::curve_step, P::column);
    fixed("result_max", &Texts::result_max, P::column);
    fixed("result_surface", &Texts::result_surface, P::column);
    fixed("result_error_for", &Texts::result_error_for, P::column);
    fixed("result_open", &Texts::result_open, P::column);
    fixed("result_wavefront", &Texts::result_wavefront, P::column);
    fixed("result_error", &Texts::result_error, P::column);
    fixed("result_close", &Texts::result_close, P::after_number);

    // Only in a session of a fixed-source tester: row 30 of the readings,
    // the menu, the table and the curve.
    add(f, "fixed_source_note", t.fixed_source_note, P::centred, F::within, whole_line);
    return f;
}

}  // namespace knifeedge
