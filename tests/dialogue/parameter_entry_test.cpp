// The parameter entry on the test screen: the range messages and their
// clearing, the recommendation and radii screens, and what is stored.
#include "dialogue/mirror_parameters.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue_fixture.h"

namespace knifeedge::testing {
namespace {

// Each call of enter starts the dialogue at its first prompt, so a test types all the answers that
// lead to the prompt it wants to see. The screen and the state live as long as the test: what an
// earlier call stored is still there when the next one begins.
struct ParameterEntry : DialogueFixture {
    // False means the keys ran out while a prompt was open, and row 25 then shows which one; true
    // comes only after the last radius is taken.
    bool enter(std::string_view keys) {
        return run_on(keys, [this] { enter_mirror_parameters(screen, state); });
    }
    const MirrorSetup& mirror() const { return state.run.mirror; }
};

// Rows are compared over all 80 columns, so a single character left over from an old message fails
// the test.
const std::string blank_row(80, ' ');

TEST_F(ParameterEntry, RefusedDiameterShowsTheRangeOnRow27UntilAValidOne) {
    EXPECT_FALSE(enter("30\r"));
    EXPECT_EQ(row(27), full_row("      ( zwischen 50 und 1000 mm )")) << grid_dump(screen);
    EXPECT_EQ(row(25), full_row("      Spiegel Durchmesser = mm. ? "));

    // 1000.5 lies half a millimetre over the upper limit, so a fraction is not rounded down into
    // the range.
    EXPECT_FALSE(enter("30\r1000.5\r"));
    EXPECT_EQ(row(27), full_row("      ( zwischen 50 und 1000 mm )"));

    EXPECT_FALSE(enter("30\r200\r"));
    EXPECT_EQ(row(27), blank_row) << grid_dump(screen);
    EXPECT_EQ(row(25), full_row("      Brennweite  = mm. ? "));
    // The focal length is still being asked for here, so an accepted value is stored at once and
    // not at the end of the dialogue.
    EXPECT_EQ(mirror().diameter, 200.0f);
}

TEST_F(ParameterEntry, DiameterLimitsAreAcceptedAndEnterAloneIsRefused) {
    for (const char* limit : {"50\r", "1000\r"}) {
        EXPECT_FALSE(enter(limit));
        EXPECT_EQ(row(25), full_row("      Brennweite  = mm. ? ")) << limit;
    }
    // No value is recommended for the diameter, so Enter alone is refused like a number out of
    // range.
    EXPECT_FALSE(enter("\r"));
    EXPECT_EQ(row(27), full_row("      ( zwischen 50 und 1000 mm )"));
}

// The limits follow the diameter: for 200 mm they are 200 and 20000, once and a hundred times its
// value, and both ends are accepted.
TEST_F(ParameterEntry, RefusedFocalLengthNamesBothLimits) {
    for (const char* refused : {"199\r", "20001\r", "\r"}) {
        EXPECT_FALSE(enter(std::string("200\r") + refused));
        EXPECT_EQ(row(27), full_row("      ( zwischen  200 und 20000 )")) << refused << grid_dump(screen);
        EXPECT_EQ(row(25), full_row("      Brennweite  = mm. ? "));
    }
    for (const char* limit : {"200\r", "20000\r"}) {
        EXPECT_FALSE(enter(std::string("200\r") + limit));
        EXPECT_EQ(row(25), full_row("      Wieviele Zonen  ? ")) << limit;
    }
}

TEST_F(ParameterEntry, DiameterTurnsTheMirrorLineDottedGrey) {
    EXPECT_FALSE(enter("200\r"));
    // World (170..469, 200) of the backdrop's window lands on pixels 170..468
    // of row 249.  The yellow line is erased and the dotted grey one sets
    // every second pixel, starting with the second.
    for (int x = 170; x <= 468; ++x) {
        // The offset from 170 decides: x 170 is offset 0 and black, x 171 is offset 1 and grey
        // (8), and x 468 is offset 298 and black again.
        EXPECT_EQ(screen.pixel({x, 249}), (x - 170) % 2 == 1 ? 8 : 0) << "x " << x;
    }
    // The two dotted yellow lines reach the top edge near x = 220 and 420.
    auto yellow_near_top = [this](int x_from, int x_to) {
        int count = 0;
        for (int y = 0; y <= 4; ++y)
            for (int x = x_from; x <= x_to; ++x) count += screen.pixel({x, y}) == 14;
        return count;
    };
    // One yellow pixel is enough, since a dotted line leaves gaps; the empty stretch from 300 to
    // 340 shows that the count finds lines and not a yellow background.
    EXPECT_GE(yellow_near_top(214, 226), 1);
    EXPECT_GE(yellow_near_top(414, 426), 1);
    EXPECT_EQ(yellow_near_top(300, 340), 0);
}

TEST_F(ParameterEntry, RecommendationScreenShowsRatioAndRoundedCount) {
    struct Case {
        const char* keys;
        const char* ratio_row;
        const char* diameter_row;
    };
    // The ratio is focal length by diameter, 1200 / 200 = 6. The other two cases are its extremes,
    // f/1 and f/100; at f/1 the advice of 16 stands above the maximum of 10 that row 15 names.
    const Case cases[] = {
        {"200\r1200\r", "      geöffnet zu f/ 6  =  4 ", "      für  200 mm. Spiegel"},
        {"1000\r1000\r", "      geöffnet zu f/ 1  =  16 ", "      für  1000 mm. Spiegel"},
        {"50\r5000\r", "      geöffnet zu f/ 100  =  2 ", "      für  50 mm. Spiegel"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(enter(c.keys));
        EXPECT_EQ(row_in_frame(8), full_row("      Beratene Zonenzahl ")) << c.keys << grid_dump(screen);
        EXPECT_EQ(row_in_frame(10), full_row(c.diameter_row));
        EXPECT_EQ(row_in_frame(12), full_row(c.ratio_row));
        EXPECT_EQ(row_in_frame(15), full_row(std::string(9, ' ') + "               (Max. 10 Zonen)"));
        EXPECT_EQ(row_in_frame(20), full_row("     ( um diesen Wert anzunehmen, einfach ENTER drücken )"));
        EXPECT_EQ(row(25), full_row("      Wieviele Zonen  ? "));
        EXPECT_EQ(row(27), blank_row);
        EXPECT_EQ(colour_at(8, 7), '7');
        // The green frame from (16, 16) to (491, 336).
        for (Pixel p : {Pixel{16, 16}, Pixel{200, 16}, Pixel{491, 16}, Pixel{16, 300}, Pixel{491, 300}, Pixel{200, 336}})
            EXPECT_EQ(screen.pixel(p), 10) << p.x << "," << p.y;
    }
}

// Unlike the diameter and the focal length, a refused zone count brings back the bare prompt and
// leaves row 27 empty.
TEST_F(ParameterEntry, ZoneCountTooSmallIsAskedAgainWithoutMessage) {
    EXPECT_FALSE(enter("200\r1200\r1.9\r"));
    EXPECT_EQ(row(25), full_row("      Wieviele Zonen  ? ")) << grid_dump(screen);
    EXPECT_EQ(row(26), blank_row);
    EXPECT_EQ(row(27), blank_row);
}

TEST_F(ParameterEntry, ConicScreenListsTheFiveCasesAndEnterGivesTheSphere) {
    EXPECT_FALSE(enter("200\r1200\r\r"));
    // Enter alone took the 4 zones recommended for f/6.
    EXPECT_EQ(mirror().zone_count, 4.0f);
    EXPECT_EQ(row_in_frame(5), full_row("         DEFORMAZIONKOEFIZIENTE ")) << grid_dump(screen);
    EXPECT_EQ(colour_at(5, 10), 'e');
    EXPECT_EQ(row_in_frame(8), full_row("         HYPERBEL         b  < -1"));
    EXPECT_EQ(row_in_frame(10), full_row("         PARABEL          b  = -1"));
    EXPECT_EQ(row_in_frame(12), full_row("         ELIPSE        -1 < b  <  0"));
    EXPECT_EQ(row_in_frame(14), full_row("         ZIRCUNFER.       b  =  0"));
    EXPECT_EQ(row_in_frame(16), full_row("         ELIPSE           b  >  0"));
    EXPECT_EQ(colour_at(8, 10), '7');
    EXPECT_EQ(row(25), full_row("      Deformazions Koëfiz. (b) ? "));

    // The 5 is set beforehand so that the 0 found afterwards can only come from Enter, not from a
    // fresh state.
    state.run.mirror.conic_constant = 5;
    EXPECT_FALSE(enter("200\r1200\r\r\r"));
    EXPECT_EQ(mirror().conic_constant, 0.0f);
}

TEST_F(ParameterEntry, RecommendedRadiiAreListedAndTakenOnEnter) {
    EXPECT_FALSE(enter("200\r1200\r\r-1\r"));
    EXPECT_EQ(mirror().conic_constant, -1.0f);
    EXPECT_EQ(row_in_frame(5), full_row("              Beratene Aussenradien:")) << grid_dump(screen);
    EXPECT_EQ(row_in_frame(8), full_row("              Zone  1:  mm. 44"));
    EXPECT_EQ(row_in_frame(9), full_row("              Zone  2:  mm. 66"));
    EXPECT_EQ(row_in_frame(10), full_row("              Zone  3:  mm. 84"));
    // The number is set in three places, hence no blank before 100, which is half the diameter:
    // the last zone ends at the mirror's edge.
    EXPECT_EQ(row_in_frame(11), full_row("              Zone  4:  mm.100"));
    EXPECT_EQ(row_in_frame(20), full_row("      ( Um diese Werte einzugeben, 4 mal ENTER tippen )"));
    EXPECT_EQ(row(25), full_row("      Aussenrad. Zone  1 = mm. ? "));

    // Two Enters take zones 1 and 2, so the prompt stands at zone 3.
    EXPECT_FALSE(enter("200\r1200\r\r-1\r\r\r"));
    EXPECT_EQ(row(25), full_row("      Aussenrad. Zone  3 = mm. ? "));
    EXPECT_EQ(row_in_frame(11), full_row("              Zone  4:  mm.100"));  // still in view

    EXPECT_TRUE(enter("200\r1200\r\r-1\r\r\r\r\r"));
    const float expected[] = {44, 66, 84, 100};
    // The radii are indexed from 1 by zone, the expected values from 0.
    for (int zone = 1; zone <= 4; ++zone) EXPECT_EQ(state.run.zones.outer_radius[zone], expected[zone - 1]);
}

TEST_F(ParameterEntry, RadiiAreStoredAsTypedAndHigherRowsKeepTheirValues) {
    // Row 5 lies beyond the 3 zones entered below; its 77 must survive, so only the zone count
    // tells which rows belong to the current mirror.
    state.run.zones.outer_radius[5] = 77;
    // The radii neither rise (90, then 50) nor stay within the 100 mm edge (120), and still each
    // is stored as typed.
    EXPECT_TRUE(enter("200\r1200\r3\r\r90\r50\r120\r"));
    EXPECT_EQ(mirror().zone_count, 3.0f);
    EXPECT_EQ(state.run.zones.outer_radius[1], 90.0f);
    EXPECT_EQ(state.run.zones.outer_radius[2], 50.0f);
    EXPECT_EQ(state.run.zones.outer_radius[3], 120.0f);
    EXPECT_EQ(state.run.zones.outer_radius[5], 77.0f);
}

// The prompt on row 25 keeps the refused text, and the new question mark appears below the
// message, on row 28.
TEST_F(ParameterEntry, TextAtARadiusPromptRepeatsOnlyTheQuestionMark) {
    EXPECT_FALSE(enter("200\r1200\r\r\rabc\r"));
    EXPECT_EQ(row(25), full_row("      Aussenrad. Zone  1 = mm. ? abc")) << grid_dump(screen);
    EXPECT_EQ(row(27), full_row("Redo from start"));
    EXPECT_EQ(row(28), full_row("? "));
}

TEST_F(ParameterEntry, EveryEntryStartsAfreshWithTheCurveFlagCleared) {
    state.run.values.curve_was_shown = -1;
    // With no keys typed the dialogue stops at its first prompt, so the flag is cleared before any
    // answer is read.
    EXPECT_FALSE(enter(""));
    EXPECT_EQ(state.run.values.curve_was_shown, 0.0f);
    EXPECT_EQ(screen.mode(), 12);
    EXPECT_EQ(row(25), full_row("      Spiegel Durchmesser = mm. ? "));
}

}  // namespace
}  // namespace knifeedge::testing
