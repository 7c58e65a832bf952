// The German texts the dialogue prints, as its screens have always shown
// them: the title, the entry screens, the menu and its panel, the table's
// columns and the curve's header.  The title's credit, the texts that hold
// a number or a λ (the panel's values, the curve's result line) and the
// program's messages are listed by the tests that read them, each in the
// form it reads them in.
#pragma once

#include <initializer_list>
#include <iterator>
#include <string_view>
#include <vector>

namespace knifeedge {

inline constexpr std::string_view german_screen_texts[] = {
    // The title.
    "      P  R  O  G  R  A  M  M ",
    "      für die Kontrolle, in der «Figuring» Phase oder bei beendter Arbeit,",
    "      von ohlen Objektivspiegeln,",
    "      (sphärischen, eliptischen, parabolischen und hyperbolischen)",
    "      nach der Foucault-Methode.",
    "      Dieses Programm muss mit Foucault-Apparaten benützt werden,",
    "      in denen die Lichtquelle mit der Schnittkneife solidarisch ist,",
    "      und kann mit Couderschirmen bis zu 10 Zonen gebraucht werden.",
    "      Es ergibt die Spiegelpräzision sowie auf dem Glas",
    "      als auch auf dem Wellenfront für Lamda=5600 Å.",
    "      Minimal Präzision auf dem Glas ist Lamda/8,",
    "      was einer Präzision von Lamda/4 auf dem Wellenfront entspricht.",
    // Diameter and focal length.
    "      Spiegel Durchmesser = mm. ",
    "      ( zwischen 50 und 1000 mm )",
    "      Brennweite  = mm. ",
    "      ( zwischen ",
    "und",
    ")",
    // Number of zones.
    "Beratene Zonenzahl ",
    "für ",
    "mm. Spiegel",
    "geöffnet zu f/",
    " = ",
    "               (Max. 10 Zonen)",
    "( um diesen Wert anzunehmen, einfach ENTER drücken )",
    "      Wieviele Zonen  ",
    // Conic constant.
    "DEFORMAZIONKOEFIZIENTE ",
    "HYPERBEL         b  < -1",
    "PARABEL          b  = -1",
    "ELIPSE        -1 < b  <  0",
    "ZIRCUNFER.       b  =  0",
    "ELIPSE           b  >  0",
    "      Deformazions Koëfiz. (b) ",
    // Zone radii.
    "Beratene Aussenradien:",
    " Zone ",
    ":  mm.",
    " ( Um diese Werte einzugeben,",
    "mal ENTER tippen )",
    "      Aussenrad. Zone ",
    "= mm. ",
    // Readings and magnification.
    "      DRO1 Zone ",
    " Maßstab Vergr. Y = ",
    // Main menu and its panel.
    "Hauptmenu",
    "1 - Numerische Resultate   ",
    "2 - Poligonal Kurve        ",
    "3 - Neue Ablesung          ",
    "4 - Anfangs Parameter      ",
    "5 - Exit                   ",
    "( Entsprechende Zahl tippen )",
    "zwischen 1 und 5)",
    " ALLGEMEINE DATEN ",
    " Focal Ratio  ........... ",
    // Columns of the table of results.
    "AUS.RAD.",
    "MIT.RAD.",
    "ZON.BREITE",
    "  DRT(0)",
    " DRT(1)",
    " DRO(1)",
    "OBS.FEHL.",
    " CORREK.",
    "CORR.FEHL",
    "  < KN >",
    " NEIGUNG",
    " < DH >",
    // The curve's header.
    "D = mm.",
    "F = mm.",
    "(F/",
    "Y =",
    "b = ",
    "= 5600 Å",
};

// The texts above and, after them, `more`.
inline std::vector<std::string_view> german_screen_texts_and(std::initializer_list<std::string_view> more) {
    std::vector<std::string_view> all(std::begin(german_screen_texts), std::end(german_screen_texts));
    all.insert(all.end(), more);
    return all;
}

}  // namespace knifeedge
