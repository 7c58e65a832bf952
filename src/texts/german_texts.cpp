// The German texts of every screen, as the program has always shown them,
// with its own spellings ("ohlen", "beendter", "Lamda", "Poligonal").
#include "texts/texts.h"

namespace knifeedge {

// Fills the German record, which is also the measure for other sets: text_fields takes the widths
// of the curve_ and result_ texts from these strings, not from numbers of its own. Lengthening one
// here therefore changes the width demanded of the English text too, while the lambdas stay at
// their fixed pixels. For example, result_error is 11 columns wide, its three blanks before the
// slash included, and every set must then fill exactly 11.
const Texts german_texts = {
    .title_program = "      P  R  O  G  R  A  M  M ",
    .title_purpose = "      für die Kontrolle, in der «Figuring» Phase oder bei beendter Arbeit,",
    .title_mirrors = "      von ohlen Objektivspiegeln,",
    .title_kinds = "      (sphärischen, eliptischen, parabolischen und hyperbolischen)",
    .title_method = "      nach der Foucault-Methode.",
    .title_tester = "      Dieses Programm muss mit Foucault-Apparaten benützt werden,",
    .title_source = "      in denen die Lichtquelle mit der Schnittkneife solidarisch ist,",
    .title_masks = "      und kann mit Couderschirmen bis zu 10 Zonen gebraucht werden.",
    .title_precision = "      Es ergibt die Spiegelpräzision sowie auf dem Glas",
    .title_wavelength = "      als auch auf dem Wellenfront für Lamda=5600 Å.",
    .title_minimum = "      Minimal Präzision auf dem Glas ist Lamda/8,",
    .title_wavefront = "      was einer Präzision von Lamda/4 auf dem Wellenfront entspricht.",
    .credit_name = "      knifeedge",
    .credit_line = "      Foucault-Auswertung für Couder-Zonenmasken",

    .diameter_prompt = "      Spiegel Durchmesser = mm. ",
    .diameter_range = "      ( zwischen 50 und 1000 mm )",
    .focal_length_prompt = "      Brennweite  = mm. ",
    .focal_range_open = "      ( zwischen ",
    .focal_range_and = "und",
    .focal_range_close = ")",

    .zones_heading = "Beratene Zonenzahl ",
    .zones_for = "für ",
    .zones_mirror = "mm. Spiegel",
    .zones_ratio = "geöffnet zu f/",
    .zones_equals = " = ",
    .zones_limit = "               (Max. 10 Zonen)",
    .zones_accept = "( um diesen Wert anzunehmen, einfach ENTER drücken )",
    .zone_count_prompt = "      Wieviele Zonen  ",

    .conic_heading = "DEFORMAZIONKOEFIZIENTE ",
    .conic_kinds = {"HYPERBEL         b  < -1", "PARABEL          b  = -1", "ELIPSE        -1 < b  <  0",
                    "ZIRCUNFER.       b  =  0", "ELIPSE           b  >  0"},
    .conic_prompt = "      Deformazions Koëfiz. (b) ",

    .radii_heading = "Beratene Aussenradien:",
    .radii_zone = " Zone ",
    .radii_unit = ":  mm.",
    .radii_enter_open = " ( Um diese Werte einzugeben,",
    .radii_enter_close = "mal ENTER tippen )",
    .radius_prompt = "      Aussenrad. Zone ",
    .zone_prompt_unit = "= mm. ",

    .reading_prompt = "      DRO1 Zone ",
    .magnification_prompt = " Maßstab Vergr. Y = ",

    .menu_heading = "Hauptmenu",
    .menu_items = {"1 - Numerische Resultate   ", "2 - Poligonal Kurve        ", "3 - Neue Ablesung          ",
                   "4 - Anfangs Parameter      ", "5 - Exit                   "},
    .menu_hint = "( Entsprechende Zahl tippen )",
    .menu_wrong_key = "zwischen 1 und 5)",
    .panel_heading = " ALLGEMEINE DATEN ",
    .panel_diameter = " SpiegelDurchmesser  .... #####",
    .panel_focal_length = " BrennWeite ............. #####",
    .panel_radius_of_curvature = " KrümmungsRadius ........ #####",
    .panel_focal_ratio = " Focal Ratio  ........... ",
    .panel_conic_constant = " DeformationsKoëfizient .   ###",
    .panel_zone_count = " ZonenZahl ..............    ##",

    .table_headings = {"AUS.RAD.", "MIT.RAD.", "ZON.BREITE", "  DRT(0)", " DRT(1)", " DRO(1)", "OBS.FEHL.",
                       " CORREK.", "CORR.FEHL", "  < KN >", " NEIGUNG", " < DH >"},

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

    .fixed_source_note = "Feste Lichtquelle: Ablesungen umgerechnet",
};

}  // namespace knifeedge
