// The main menu: its centred lines, the general-data panel with the focal
// ratio, the frames, and the keys that leave it or are refused.
#include "presentation/presentation.h"

#include "presentation/presentation_fixture.h"

namespace knifeedge::testing {
namespace {

// Fixture for the menu tests. The Run is filled by hand and never passes through run_reduction, so
// a test has to call mirror() before show(). Screen, platform and choice live for the whole test,
// and later show() calls in a loop start from what the earlier ones left.
struct MainMenu : ResultScreen {
    knifeedge::Run run;
    float choice = 0;

    void mirror(float diameter, float focal_length, float conic_constant = -1, float zone_count = 2) {
        // The aggregate takes zone_count before conic_constant, the reverse of this function's
        // parameters; both are floats, so a swap would still compile.
        run.mirror = {diameter, focal_length, zone_count, conic_constant};
        // Set here because no reduction runs; a focal length of 1200 gives the 2400 expected in
        // the panel.
        run.summary.radius_of_curvature = 2 * focal_length;
    }
    bool show(std::string_view keys) {
        // choice changes only when main_menu returns. If the keys run out first, show() is false
        // and choice keeps its old value, hence the ASSERT_TRUE around the calls.
        return run_with_keys(keys, [&] { choice = main_menu(screen, run); });
    }
};

TEST_F(MainMenu, CentredLinesStandInTheirRowsColumnsAndColours) {
    mirror(200, 1200);
    ASSERT_TRUE(show("1"));
    struct Line {
        int row;
        int col;
        const char* text;
        int colour;
    };
    const Line lines[] = {
        {3, 36, "Hauptmenu", 11},
        {5, 28, "1 - Numerische Resultate", 10},
        {6, 28, "2 - Poligonal Kurve", 10},
        {7, 28, "3 - Neue Ablesung", 10},
        {8, 28, "4 - Anfangs Parameter", 10},
        {9, 28, "5 - Exit", 10},
        {13, 26, "( Entsprechende Zahl tippen )", 11},
        {19, 33, "ALLGEMEINE DATEN", 14},
    };
    for (const Line& l : lines) {
        // Counts bytes, which equals screen columns only while these texts stay ASCII.
        const int len = static_cast<int>(std::string_view(l.text).size());
        EXPECT_EQ(cells(l.row, l.col, l.col + len - 1), l.text) << grid_dump(screen);
        // The blank to the left pins the starting column.
        EXPECT_EQ(cells(l.row, l.col - 1, l.col - 1), " ") << "row " << l.row;
        EXPECT_EQ(colour_at(l.row, l.col), l.colour) << "row " << l.row;
    }
    // Nothing but the frame's edges in columns 13 and 67 on the rows between.
    for (int r : {2, 4, 10, 11, 14, 15, 16, 17, 20, 27})
        EXPECT_EQ(cells(r, 14, 66), blanks(53)) << "row " << r << "\n" << grid_dump(screen);
    EXPECT_EQ(choice, 1);
    EXPECT_TRUE(platform.tones.empty());
}

TEST_F(MainMenu, PanelShowsTheMirrorRightAlignedInItsFields) {
    mirror(200, 1200);
    ASSERT_TRUE(show("5"));
    // Inside the frame, whose left edge runs through column 13.
    const std::string indent = blanks(7);
    // The indent fills columns 14 to 20 and the value ends at column 51, right-aligned in the five
    // columns 47 to 51.
    EXPECT_EQ(cells(21, 14, 51), indent + " SpiegelDurchmesser  ....   200") << grid_dump(screen);
    EXPECT_EQ(cells(22, 14, 51), indent + " BrennWeite .............  1200");
    EXPECT_EQ(cells(23, 14, 51), indent + " KrümmungsRadius ........  2400");
    EXPECT_EQ(cells(24, 14, 51), indent + " Focal Ratio  ...........   f/6");
    EXPECT_EQ(cells(25, 14, 51), indent + " DeformationsKoëfizient .    -1");
    EXPECT_EQ(cells(26, 14, 51), indent + " ZonenZahl ..............     2");
    for (int r = 21; r <= 26; ++r) {
        EXPECT_EQ(cells(r, 1, 12), blanks(12)) << "row " << r;
        EXPECT_EQ(cells(r, 52, 66), blanks(15)) << "row " << r;
        EXPECT_EQ(colour_at(r, 22), 7) << "row " << r;
    }
    EXPECT_EQ(choice, 5);
}

TEST_F(MainMenu, FocalRatioIsRoundedToOneDecimalAndPaddedToFiveCharacters) {
    struct Case {
        float diameter, focal_length;
        const char* text;  // from column 47
    };
    // 10.25 is exact in binary, so it is a true tie: rounding half to even would give 10.2.
    const Case cases[] = {
        {150, 1000, "f/6.7"},   // 6.667
        {200, 900, "f/4.5"},    // exactly 4.5
        {200, 200, "  f/1"},    // the shortest ratio
        {100, 1025, "f/10.3"},  // 10.25: the half goes up, six characters
    };
    for (const Case& c : cases) {
        mirror(c.diameter, c.focal_length);
        ASSERT_TRUE(show("2"));
        const int len = static_cast<int>(std::string_view(c.text).size());
        EXPECT_EQ(cells(24, 14, 46 + len), blanks(7) + " Focal Ratio  ........... " + c.text)
            << c.diameter << " " << c.focal_length;
        // A six-character ratio ends at column 52, one past the field, so the blank stretch is
        // computed from the length: 14 cells for "f/10.3", 15 for the others.
        EXPECT_EQ(cells(24, 47 + len, 66), blanks(20 - len));
    }
}

TEST_F(MainMenu, WideFieldsShowTenZonesAndRoundTheConicConstant) {
    // The radius becomes 2 * 50000 = 100000, one digit too many for the field.
    mirror(1000, 50000, 0.4f, 10);
    ASSERT_TRUE(show("4"));
    EXPECT_EQ(cells(26, 47, 51), "   10") << grid_dump(screen);
    EXPECT_EQ(cells(25, 47, 51), "    0");
    // A six-digit radius of curvature overflows its field with a "%".
    EXPECT_EQ(cells(23, 46, 53), " %100000");
}

TEST_F(MainMenu, FramesAreDrawnInColour10) {
    mirror(200, 1200);
    ASSERT_TRUE(show("3"));
    for (int x : {100, 300, 530}) {
        EXPECT_EQ(pixel(x, 10), 10) << x;
        EXPECT_EQ(pixel(x, 180), 10) << x;
        EXPECT_EQ(pixel(x, 275), 10) << x;
        EXPECT_EQ(pixel(x, 445), 10) << x;
    }
    for (int y : {10, 100, 180, 275, 350, 445}) {
        EXPECT_EQ(pixel(100, y), 10) << y;
        EXPECT_EQ(pixel(530, y), 10) << y;
    }
    // One pixel outside the left and right edges, then one pixel inside the gap between the
    // frames: all must stay unlit.
    EXPECT_EQ(pixel(99, 100), 0);
    EXPECT_EQ(pixel(531, 100), 0);
    EXPECT_EQ(pixel(300, 181), 0);
    EXPECT_EQ(pixel(300, 274), 0);
}

TEST_F(MainMenu, OnlyTheKeys1To5LeaveTheMenu) {
    mirror(200, 1200);
    for (const char* key : {"1", "2", "3", "4", "5"}) {
        ASSERT_TRUE(show(key)) << key;
        EXPECT_EQ(choice, static_cast<float>(key[0] - '0'));
        // Row 17 holds the message for a refused key, so it must stay blank here.
        EXPECT_EQ(cells(17, 1, 80), blanks(80)) << key;
    }
    // run_with_keys does not clear the tones, so this one check covers all five keys.
    EXPECT_TRUE(platform.tones.empty());
}

TEST_F(MainMenu, AWrongKeyShowsTheMessageAndSounds500HzForFourTicks) {
    mirror(200, 1200);
    // The explicit length keeps the NUL in the last entry, a single key of two characters. The
    // queue is filled directly because run_with_keys would split it into two keys.
    const std::vector<std::string> wrong = {"0", "6", "9", "a", "\r", "\x1b", std::string("\0;", 2)};
    platform.keys.assign(wrong.begin(), wrong.end());
    platform.empty_polls = 0;
    // No key here is accepted, so the only way out is SessionEnded once the queue is empty; a
    // normal return is a failure.
    try {
        choice = main_menu(screen, run);
        FAIL() << "the menu returned " << choice;
    } catch (const SessionEnded&) {
    }
    EXPECT_EQ(cells(17, 31, 49), " zwischen 1 und 5) ") << grid_dump(screen);
    EXPECT_EQ(colour_at(17, 32), 12);
    // One tone per queue entry, so the two-character key is refused once, not twice.
    EXPECT_EQ(platform.tones, std::vector<Tone>(wrong.size(), Tone{500, 4}));
    EXPECT_EQ(screen.colour(), 12);
}

TEST_F(MainMenu, ARightKeyAfterAWrongOneReturnsAndLeavesTheMessage) {
    mirror(200, 1200);
    ASSERT_TRUE(show("73"));
    EXPECT_EQ(choice, 3);
    EXPECT_EQ(cells(17, 32, 48), "zwischen 1 und 5)");
    EXPECT_EQ(platform.tones, std::vector<Tone>(1, Tone{500, 4}));
    EXPECT_TRUE(platform.keys.empty());
}

TEST_F(MainMenu, TheMenuRedrawsFromAClearedScreen) {
    mirror(200, 1200);
    // Row 17 is written by the menu only after a wrong key, so with "1" nothing but clearing the
    // screen can remove this text.
    screen.move_cursor(17, 1);
    screen.print_text("left over", Ending::stay);
    ASSERT_TRUE(show("1"));
    EXPECT_EQ(cells(17, 1, 80), blanks(80));
}

}  // namespace
}  // namespace knifeedge::testing
