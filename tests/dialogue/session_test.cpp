// Whole sessions of the headless program: the title text, the parameter,
// readings and magnification dialogues as they stand on the screen, the
// values they hand on (seen in the menu panel, the table and the curve), the
// key swallowed after every reduction, and the order of the menu rounds.
#include <gtest/gtest.h>

#include <string>

#include "e2e/session.h"

namespace knifeedge::e2e {
namespace {

std::string enters(int n) { return std::string(static_cast<std::size_t>(n), '\n'); }

// From the title key to the zone-count prompt of a mirror.
std::string to_zone_count(const std::string& diameter, const std::string& focal_length) {
    return "x" + diameter + "\n" + focal_length + "\n";
}

// From the title key through the parameter entry with Enter at the conic
// constant and every radius, and Enter at every reading.
std::string to_readings_done(const std::string& diameter, const std::string& focal_length,
                             const std::string& zone_answer, int zones) {
    return to_zone_count(diameter, focal_length) + zone_answer + "\n" + "\n" + enters(zones) + enters(zones);
}

// The standard 200 mm f/6 mirror with four zones, up to the menu.
std::string to_menu_200_1200() { return to_readings_done("200", "1200", "", 4) + "\n"; }

const std::string blank_row(80, ' ');

// Columns 21..51 of the panel line ZonenZahl: the text after the panel's
// 20-blank indentation, with its two-position number field.
std::string zone_count_panel(const std::string& field) { return " ZonenZahl ..............    " + field; }

TEST(TitleSession, TextStandsOnTheTextScreenLineByLine) {
    const Session s = run_session("<shot>x");
    ASSERT_EQ(s.dumps.size(), 2u) << s.report();
    const Dump& title = s.dumps[0];
    EXPECT_EQ(title.rows(), 25);
    EXPECT_TRUE(row_is(title, 3, "      P  R  O  G  R  A  M  M "));
    EXPECT_TRUE(colours_are(title, 3, 7, "a"));
    EXPECT_TRUE(row_is(title, 5, "      für die Kontrolle, in der «Figuring» Phase oder bei beendter Arbeit,"));
    EXPECT_TRUE(row_is(title, 6, "      von ohlen Objektivspiegeln,"));
    EXPECT_TRUE(row_is(title, 7, "      (sphärischen, eliptischen, parabolischen und hyperbolischen)"));
    EXPECT_TRUE(row_is(title, 8, "      nach der Foucault-Methode."));
    EXPECT_TRUE(row_is(title, 10, "      Dieses Programm muss mit Foucault-Apparaten benützt werden,"));
    EXPECT_TRUE(row_is(title, 11, "      in denen die Lichtquelle mit der Schnittkneife solidarisch ist,"));
    EXPECT_TRUE(row_is(title, 12, "      und kann mit Couderschirmen bis zu 10 Zonen gebraucht werden."));
    EXPECT_TRUE(row_is(title, 13, ""));
    EXPECT_TRUE(row_is(title, 14, "      Es ergibt die Spiegelpräzision sowie auf dem Glas"));
    EXPECT_TRUE(row_is(title, 15, "      als auch auf dem Wellenfront für Lamda=5600 Å."));
    EXPECT_TRUE(row_is(title, 17, "      Minimal Präzision auf dem Glas ist Lamda/8,"));
    EXPECT_TRUE(row_is(title, 18, "      was einer Präzision von Lamda/4 auf dem Wellenfront entspricht."));
    EXPECT_TRUE(colours_are(title, 18, 7, "7"));
    // The credits start six blanks after their tab columns 13 and 17.
    EXPECT_EQ(title.cells(21, 1, 18), std::string(18, ' ')) << title.grid();
    EXPECT_TRUE(colours_are(title, 21, 19, "e"));
    EXPECT_EQ(title.cells(22, 1, 22), std::string(22, ' ')) << title.grid();
    EXPECT_TRUE(colours_are(title, 22, 23, "e"));

    // After the key: the graphics screen of the parameter entry.
    EXPECT_EQ(s.exit_status, 3);
    EXPECT_EQ(s.last().rows(), 30);
    EXPECT_TRUE(row_is(s.last(), 25, "      Spiegel Durchmesser = mm. ? "));
}

TEST(TitleSession, AKeyTypedDuringTheTitleEndsItAndIsConsumed) {
    const Session s = run_session("<ahead>x<shot>");
    ASSERT_EQ(s.dumps.size(), 2u) << s.report();
    EXPECT_TRUE(row_is(s.dumps[0], 25, "      Spiegel Durchmesser = mm. ? "));
}

TEST(ParameterSessions, RangeMessagesStandOnRow27) {
    struct Case {
        const char* keys;
        const char* row27;
        const char* row25;
    };
    const Case cases[] = {
        {"x30\n<shot>", "      ( zwischen 50 und 1000 mm )", "      Spiegel Durchmesser = mm. ? "},
        {"x1000.5\n<shot>", "      ( zwischen 50 und 1000 mm )", "      Spiegel Durchmesser = mm. ? "},
        {"x\n<shot>", "      ( zwischen 50 und 1000 mm )", "      Spiegel Durchmesser = mm. ? "},
        {"x30\n200\n<shot>", "", "      Brennweite  = mm. ? "},  // the message is blanked
        {"x50\n<shot>", "", "      Brennweite  = mm. ? "},
        {"x1000\n<shot>", "", "      Brennweite  = mm. ? "},
        {"x200\n100\n<shot>", "      ( zwischen  200 und 20000 )", "      Brennweite  = mm. ? "},
        {"x200\n20001\n<shot>", "      ( zwischen  200 und 20000 )", "      Brennweite  = mm. ? "},
        {"x200\n200\n<shot>", "", "      Wieviele Zonen  ? "},
        {"x200\n20000\n<shot>", "", "      Wieviele Zonen  ? "},
        {"x1e30\n<shot>", "      ( zwischen 50 und 1000 mm )", "      Spiegel Durchmesser = mm. ? "},
        {"x200\n1e30\n<shot>", "      ( zwischen  200 und 20000 )", "      Brennweite  = mm. ? "},
    };
    for (const Case& c : cases) {
        const Session s = run_session(c.keys);
        ASSERT_EQ(s.dumps.size(), 2u) << c.keys << s.report();
        EXPECT_TRUE(row_is(s.dumps[0], 27, c.row27)) << c.keys;
        EXPECT_TRUE(row_is(s.dumps[0], 25, c.row25)) << c.keys;
        EXPECT_EQ(s.exit_status, 3) << c.keys;
    }
}

TEST(ParameterSessions, RecommendationScreenAndTheZoneCountItLeadsTo) {
    struct Case {
        const char* diameter;
        const char* focal_length;
        const char* zone_answer;
        int zones;
        const char* ratio_row;  // columns 7.. of row 12; empty: not checked
        const char* panel_field;
    };
    const Case cases[] = {
        {"200", "1200", "", 4, "geöffnet zu f/ 6  =  4 ", " 4"},
        {"1000", "1000", "", 10, "geöffnet zu f/ 1  =  16 ", "10"},
        {"50", "5000", "", 2, "geöffnet zu f/ 100  =  2 ", " 2"},
        {"200", "1200", "2.5", 2, "", " 2"},
        {"200", "1200", "3.5", 4, "", " 4"},
        {"200", "1200", "10.4", 10, "", "10"},
        {"200", "1200", "1.9\n<shot>3", 3, "", " 3"},
        {"200", "1200", "-1e30\n<shot>1e30", 10, "", "10"},
    };
    for (const Case& c : cases) {
        const std::string keys = to_zone_count(c.diameter, c.focal_length) + "<shot>" + c.zone_answer + "\n" +
                                 "\n" + enters(c.zones) + enters(c.zones) + "\n<shot>5";
        const Session s = run_session(keys);
        const std::string label = std::string(c.diameter) + "/" + c.focal_length + " answer " + c.zone_answer;
        ASSERT_GE(s.dumps.size(), 3u) << label << s.report();
        EXPECT_EQ(s.exit_status, 0) << label << s.report();
        const Dump& advice = s.dumps[0];
        EXPECT_EQ(advice.cells(8, 7, 19), "Beratene Zonenzahl ") << label << advice.grid();
        EXPECT_EQ(advice.cells(10, 7, 4), "für ") << label;
        EXPECT_EQ(advice.cells(15, 25, 15), "(Max. 10 Zonen)") << label << advice.grid();
        EXPECT_EQ(advice.cells(20, 6, 52), "( um diesen Wert anzunehmen, einfach ENTER drücken )") << label;
        EXPECT_TRUE(row_is(advice, 25, "      Wieviele Zonen  ? ")) << label;
        if (*c.ratio_row) {
            const std::string ratio_row = c.ratio_row;
            EXPECT_EQ(advice.cells(12, 7, static_cast<int>(characters_of(ratio_row).size())), ratio_row)
                << label << advice.grid();
        }
        if (std::string(c.zone_answer).find("<shot>") != std::string::npos) {
            // Asked again, with no message.
            const Dump& again = s.dumps[1];
            EXPECT_TRUE(row_is(again, 25, "      Wieviele Zonen  ? ")) << label;
            EXPECT_TRUE(row_is(again, 26, "")) << label;
            EXPECT_TRUE(row_is(again, 27, "")) << label;
        }
        const Dump& menu = s.dumps[s.dumps.size() - 2];
        EXPECT_EQ(menu.cells(26, 21, 31), zone_count_panel(c.panel_field)) << label << menu.grid();
    }
}

TEST(ParameterSessions, RecommendedRadiiAreShownAndTakenOnEnter) {
    const Session s = run_session(to_zone_count("200", "1200") + "\n\n<shot>" + enters(4) + enters(4) +
                                  "\n1<shot>x5");
    ASSERT_EQ(s.dumps.size(), 3u) << s.report();
    EXPECT_EQ(s.exit_status, 0);
    const Dump& radii = s.dumps[0];
    EXPECT_EQ(radii.cells(5, 15, 22), "Beratene Aussenradien:") << radii.grid();
    EXPECT_TRUE(colours_are(radii, 5, 15, "e"));
    const char* rows[] = {"Zone  1:  mm. 44", "Zone  2:  mm. 66", "Zone  3:  mm. 84", "Zone  4:  mm.100"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(radii.cells(8 + i, 14, 17), std::string(" ") + rows[i]) << radii.grid();
    }
    EXPECT_EQ(radii.cells(20, 6, 50), " ( Um diese Werte einzugeben, 4 mal ENTER tippen )") << radii.grid();
    EXPECT_TRUE(row_is(radii, 25, "      Aussenrad. Zone  1 = mm. ? "));

    // The table's first column: the outer radii as stored.
    const Dump& table = s.dumps[1];
    const char* stored[] = {" 44.000", " 66.000", " 84.000", "100.000"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(table.cells(4 + i, 8, 7), stored[i]) << table.grid();
}

TEST(ParameterSessions, TextAtARadiusPromptRepeatsOnlyTheQuestionMark) {
    const Session s = run_session(to_zone_count("200", "1200") + "\n\nabc\n<shot>");
    ASSERT_EQ(s.dumps.size(), 2u) << s.report();
    const Dump& d = s.dumps[0];
    EXPECT_TRUE(row_is(d, 25, "      Aussenrad. Zone  1 = mm. ? abc"));
    EXPECT_TRUE(row_is(d, 27, "Redo from start"));
    EXPECT_TRUE(row_is(d, 28, "? "));
}

TEST(ReadingsSessions, PromptRowsAndMagnificationAcrossMenuRounds) {
    const std::string keys = to_zone_count("200", "1200") + "\n\n" + enters(4) +  // parameters
                             "<shot>" + enters(4) +                                // A: first readings
                             "\n" +                                                // Y: Enter gives 1
                             "2<shot>x<shot>" +                                    // B: curve, C: prompt under it
                             "2\n" +                                               // Y = 2
                             "2<shot>x\n" +                                        // D: curve; Enter keeps 2
                             "2<shot>x0\n" +                                       // E: curve; 0 keeps 2
                             "3<shot>" + enters(4) +                               // F: readings after 2 then 3
                             "<shot>\n" +                                          // G: prompt; Enter keeps 2
                             "2<shot>x\n" +                                        // H: curve
                             "4<shot>200\n1200\n\n\n" + enters(4) +                // I: new parameters
                             "<shot>" + enters(4) + "\n" +                         // J: readings; Enter keeps 2
                             "2<shot>x\n5";                                        // K: curve
    const Session s = run_session(keys);
    ASSERT_EQ(s.dumps.size(), 12u) << s.report();
    EXPECT_EQ(s.exit_status, 0);
    const Dump& a = s.dumps[0];
    EXPECT_TRUE(row_is(a, 25, "      DRO1 Zone  1 = mm. ? "));
    EXPECT_TRUE(colours_are(a, 25, 7, "9"));

    const auto y_header = [](const Dump& curve) { return curve.cells(6, 5, 6); };
    EXPECT_EQ(y_header(s.dumps[1]), "Y = 1 ") << s.dumps[1].grid();
    const Dump& c = s.dumps[2];
    EXPECT_TRUE(row_is(c, 28, " Maßstab Vergr. Y = "));
    EXPECT_EQ(y_header(c), "Y = 1 ") << "the graph stays while the prompt is asked";
    EXPECT_EQ(y_header(s.dumps[3]), "Y = 2 ") << s.dumps[3].grid();
    EXPECT_EQ(y_header(s.dumps[4]), "Y = 2 ");

    const Dump& f = s.dumps[5];
    EXPECT_TRUE(row_is(f, 28, "      DRO1 Zone  1 = mm. ? "));
    EXPECT_TRUE(row_is(f, 25, ""));
    EXPECT_TRUE(colours_are(f, 28, 7, "9"));
    EXPECT_TRUE(row_is(s.dumps[6], 28, " Maßstab Vergr. Y = "));
    EXPECT_EQ(y_header(s.dumps[7]), "Y = 2 ");

    EXPECT_TRUE(row_is(s.dumps[8], 25, "      Spiegel Durchmesser = mm. ? "));
    const Dump& j = s.dumps[9];
    EXPECT_TRUE(row_is(j, 25, "      DRO1 Zone  1 = mm. ? "));
    EXPECT_TRUE(row_is(j, 28, ""));
    EXPECT_EQ(y_header(s.dumps[10]), "Y = 2 ") << "the magnification survives new parameters";
}

TEST(ReadingsSessions, TextAtAReadingPromptRepeatsOnlyTheQuestionMark) {
    const Session s = run_session(to_zone_count("200", "1200") + "\n\n" + enters(4) + "1,5\n<shot>");
    ASSERT_EQ(s.dumps.size(), 2u) << s.report();
    const Dump& d = s.dumps[0];
    EXPECT_TRUE(row_is(d, 25, "      DRO1 Zone  1 = mm. ? 1,5"));
    EXPECT_TRUE(row_is(d, 27, "Redo from start"));
    EXPECT_TRUE(row_is(d, 28, "? "));
}

TEST(ReductionSessions, OneKeyTypedAheadIsSwallowedAndASecondReachesTheMenu) {
    // The swallowed 1 would have opened the table; the 5 ends the run.
    const Session both = run_session(to_menu_200_1200() + "<ahead>1<ahead>5");
    EXPECT_EQ(both.exit_status, 0) << both.report();
    ASSERT_EQ(both.dumps.size(), 1u);
    EXPECT_TRUE(row_contains(both.last(), 3, "Hauptmenu"));

    // A single wrong key typed ahead is swallowed: no message, no tone.
    const Session one = run_session(to_menu_200_1200() + "<ahead>7<shot>5");
    EXPECT_EQ(one.exit_status, 0) << one.report();
    ASSERT_EQ(one.dumps.size(), 2u);
    EXPECT_TRUE(row_is(one.dumps[0], 17, "")) << "no wrong-key message";
    EXPECT_TRUE(one.tones.empty());

    // Also after the magnification asked under the curve.
    const Session curve = run_session(to_menu_200_1200() + "2x\n<ahead>1<ahead>5");
    EXPECT_EQ(curve.exit_status, 0) << curve.report();
}

TEST(ExtremeNumbers, PassThroughTheWholeRun) {
    // Huge and tiny values at every prompt that takes any number: nothing
    // may crash or hang, and the zone count is still capped at 10.
    const std::string keys = "x1000\n1000\n1e30\n-1e30\n"            // zones 1e30, b -1e30
                             "1e30\n-1e30\n0\n1e38\n-1e38\n1e-30\n" +  // radii
                             enters(4) + "1e38\n-1e38\n1e38\n0\n" +       // readings
                             enters(6) + "-1e30\n" +                     // magnification
                             "<shot>1 2x1e30\n2x\n5";
    const Session s = run_session(keys);
    EXPECT_EQ(s.exit_status, 0) << s.report();
    ASSERT_GE(s.dumps.size(), 1u) << s.report();
    EXPECT_EQ(s.dumps[0].cells(26, 21, 31), zone_count_panel("10")) << s.dumps[0].grid();
}

TEST(NewcomerSession, FromTheFirstKeyToTheMenuAndOut) {
    const std::string keys =
        "\n"                          // any key at the title
        "20\n"                        // a slip, refused
        "200\n"                       // diameter
        "1200\n"                      // focal length
        "\n"                          // the recommended four zones
        "-1\n"                        // a paraboloid
        "\n\n\n\n"                    // the recommended radii
        "0\n1.1\n2.1\n3.3\n"          // knife-edge readings
        "\n"                          // magnification
        "<shot>1<shot> "              // the menu, then the table
        "2<shot> "                    // the curve
        "\n"                          // magnification kept
        "5";                          // the end
    const Session s = run_session(keys);
    EXPECT_EQ(s.exit_status, 0) << s.report();
    ASSERT_EQ(s.dumps.size(), 4u) << s.report();
    const Dump& menu = s.dumps[0];
    EXPECT_TRUE(row_contains(menu, 3, "Hauptmenu"));
    EXPECT_EQ(menu.cells(21, 21, 31), " SpiegelDurchmesser  ....   200") << menu.grid();
    EXPECT_EQ(menu.cells(25, 21, 31), " DeformationsKoëfizient .    -1") << menu.grid();
    EXPECT_EQ(menu.cells(26, 21, 31), zone_count_panel(" 4"));
    const Dump& table = s.dumps[1];
    EXPECT_EQ(table.cells(2, 8, 8), "AUS.RAD.") << table.grid();
    EXPECT_EQ(table.cells(4, 63, 7), "  0.000") << "DRO(1) of zone 1" << table.grid();
    EXPECT_EQ(table.cells(7, 63, 7), "  3.300") << "DRO(1) of zone 4";
    const Dump& curve = s.dumps[2];
    EXPECT_EQ(curve.cells(3, 5, 12), "D = mm. 200 ") << curve.grid();
    EXPECT_EQ(curve.cells(6, 5, 6), "Y = 1 ");
    // Choice 5 ends the run at once: the screen is the menu's.
    EXPECT_TRUE(row_contains(s.last(), 3, "Hauptmenu"));
}

}  // namespace
}  // namespace knifeedge::e2e
