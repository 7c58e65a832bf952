// The English texts of every screen, in the mirror maker's own terms.  Each
// takes the place of its German text: the same row, colours and start
// column (or centre), no wider than the room the screen has there.  Texts
// that were English already stay as they are.
#include "texts/texts.h"

namespace knifeedge {

// Fills the English record of screen texts, and holds the lookup that turns a language code into
// one of the two records. A screen handed either set reads the same members, so switching language
// changes only the pointer and leaves the drawing code alone. The initializers name their members
// and must follow the order of declaration in Texts; a member left out would compile and become an
// empty view. The views point at string literals, which live as long as the program, so nothing
// here is owned or freed.
const Texts english_texts = {
    .title_program = "      P  R  O  G  R  A  M ",
    .title_purpose = "      for checking, while figuring or when the work is finished,",
    .title_mirrors = "      concave telescope mirrors",
    .title_kinds = "      (spherical, elliptical, parabolic and hyperbolic)",
    .title_method = "      by the Foucault method.",
    .title_tester = "      This program is meant for Foucault testers",
    .title_source = "      in which the light source moves together with the knife edge,",
    .title_masks = "      and works with Couder masks of up to 10 zones.",
    .title_precision = "      It gives the precision of the mirror both on the glass",
    .title_wavelength = "      and on the wavefront, for lambda = 5600 Å.",
    .title_minimum = "      The minimum precision on the glass is lambda/8,",
    .title_wavefront = "      which is a precision of lambda/4 on the wavefront.",
    .credit_name = "      knifeedge",
    .credit_line = "      Foucault reduction for Couder zone masks",

    .diameter_prompt = "      Mirror diameter = mm. ",
    .diameter_range = "      ( between 50 and 1000 mm )",
    .focal_length_prompt = "      Focal length = mm. ",
    .focal_range_open = "      ( between ",
    .focal_range_and = "and",
    .focal_range_close = ")",

    .zones_heading = "Recommended number of zones ",
    .zones_for = "for a ",
    .zones_mirror = "mm mirror",
    .zones_ratio = "working at f/",
    .zones_equals = " = ",
    .zones_limit = "               (at most 10 zones)",
    .zones_accept = "( to accept this value, simply press ENTER )",
    .zone_count_prompt = "      Number of zones ",

    .conic_heading = "CONIC CONSTANT ",
    .conic_kinds = {"HYPERBOLOID             b  < -1", "PARABOLOID              b  = -1",
                    "PROLATE ELLIPSOID  -1 < b  <  0", "SPHERE                  b  =  0",
                    "OBLATE ELLIPSOID        b  >  0"},
    .conic_prompt = "      Conic constant (b) ",

    .radii_heading = "Recommended outer radii:",
    .radii_zone = " Zone ",
    .radii_unit = ":  mm.",
    .radii_enter_open = " ( To enter them, press ENTER",
    .radii_enter_close = "times )",
    .radius_prompt = "      Outer radius zone ",
    .zone_prompt_unit = "= mm. ",

    .reading_prompt = "      Reading zone ",
    .magnification_prompt = " Vertical magnification Y = ",

    .menu_heading = "Main menu",
    .menu_items = {"1 - Numeric results        ", "2 - Polygonal curve        ", "3 - New readings           ",
                   "4 - Initial parameters     ", "5 - Exit                   "},
    .menu_hint = "( Type the number of your choice )",
    .menu_wrong_key = "(between 1 and 5)",
    .panel_heading = " GENERAL DATA ",
    .panel_diameter = " Mirror diameter ........ #####",
    .panel_focal_length = " Focal length ........... #####",
    .panel_radius_of_curvature = " Radius of curvature .... #####",
    .panel_focal_ratio = " Focal Ratio  ........... ",
    .panel_conic_constant = " Conic constant .........   ###",
    .panel_zone_count = " Number of zones ........    ##",

    .table_headings = {"OUTER RAD.", " MEAN RAD.", "ZONE WIDTH", " THEO(0)", " THEO(1)", " READING", "OBS.ERROR",
                       "CORRECTION", " CORR.ERR.", "  < KN >", "  SLOPE", " < DH >"},

    .curve_origin = "0",
    .curve_diameter = "D = mm.",
    .curve_focal_length = "F = mm.",
    .curve_ratio_open = "(F/",
    .curve_ratio_close = ")",
    .curve_magnification = "Y =",
    .curve_conic = "b = ",
    .curve_wavelength = "= 5600 Å",
    .curve_step = "/",
    .result_max = "Max.",
    .result_surface = " surface",
    .result_error_for = " error for   = 5600 Å:   /",
    .result_open = "(",
    .result_wavefront = " wavefront",
    .result_error = " error:   /",
    .result_close = ")",

    .fixed_source_note = "Fixed source: readings converted",
};

// The match is exact and case-sensitive: "en" finds the English set, while "EN" or "en-US" falls
// through to the end. The pointer refers to a constant of the program, so a caller may keep it for
// good and must not delete it.
const Texts* texts_for_language(std::string_view code) {
    if (code == "de") return &german_texts;
    if (code == "en") return &english_texts;
    // An unknown code gets no silent default, so the caller has to test for null before reading a
    // member and choose the fallback itself.
    return nullptr;
}

}  // namespace knifeedge
