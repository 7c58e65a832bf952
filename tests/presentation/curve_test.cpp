// The curve screen for the two-zone worked mirror: header, labels, zone
// lines, polygon, hatching, the result line with its lambdas and the tones;
// then the closing test and the absolute denominators.
//
// Pixel positions follow the plot window (x 0..255, y -24..175, y up):
// pixel column = x * 639 / 255, pixel row = (175 - y) * 479 / 199, to the
// nearest.  So x 127 -> 318, x 255 -> 639; y 0 -> 421, y 45 -> 313,
// y 79 -> 231, y 80 -> 229, y 140 -> 84.
#include "presentation/presentation.h"

#include <cmath>

#include "presentation/presentation_fixture.h"

namespace knifeedge::testing {
namespace {

struct Curve : ResultScreen {
    knifeedge::Run run = reduced_run(two_zone_mirror());

    bool show() {
        return run_with_keys("k", [&] { show_curve(screen, run); });
    }
    // Pixel columns of one colour on a pixel row, left to right.
    std::vector<int> lit(int y, int colour, int from_x = 0, int to_x = 639) const {
        std::vector<int> xs;
        for (int x = from_x; x <= to_x; ++x)
            if (pixel(x, y) == colour) xs.push_back(x);
        return xs;
    }
};

std::vector<Tone> rising_tones() {
    std::vector<Tone> tones;
    for (int pass = 0; pass < 2; ++pass)
        for (float f : {1000.0f, 1500.0f, 2000.0f, 2500.0f, 3000.0f}) tones.push_back({f, 1});
    return tones;
}

TEST_F(Curve, HeaderShowsTheMirrorTheScaleAndTheWavelength) {
    ASSERT_TRUE(show());
    EXPECT_EQ(cells(3, 2, 17), "   D = mm. 200  ") << grid_dump(screen);
    EXPECT_EQ(cells(4, 2, 18), "   F = mm. 1000  ");
    EXPECT_EQ(cells(5, 2, 12), "   (F/5)   ");
    EXPECT_EQ(cells(6, 2, 12), "   Y = 1   ");
    EXPECT_EQ(cells(7, 2, 12), "   b = -1  ");
    EXPECT_EQ(cells(8, 7, 16), "= 5600 Å  ");
    EXPECT_EQ(cells(11, 8, 14), " / .1  ");
    EXPECT_EQ(colour_at(3, 5), 14);
    EXPECT_EQ(colour_at(11, 9), 14);
    // The lambdas of rows 8 and 11 and the arrow between, in colour 14.
    EXPECT_EQ(pixel(35, 114), 14);
    EXPECT_EQ(pixel(37, 116), 14);
    EXPECT_EQ(pixel(50, 162), 14);
    EXPECT_EQ(pixel(35, 170), 14);
    EXPECT_EQ(pixel(33, 176), 14);
    EXPECT_EQ(run.values.curve_was_shown, -1);
}

TEST_F(Curve, HeaderFocalRatioIsCutToTwoDecimals) {
    run.mirror.diameter = 150;  // 1000 / 150 = 6.666...
    ASSERT_TRUE(show());
    EXPECT_EQ(cells(5, 5, 14), "(F/6.66)  ") << grid_dump(screen);
    run.mirror.diameter = 160;  // 6.25 exactly
    ASSERT_TRUE(show());
    EXPECT_EQ(cells(5, 5, 14), "(F/6.25)  ");
}

TEST_F(Curve, LabelsStandOverTheZoneLines) {
    ASSERT_TRUE(show());
    EXPECT_EQ(row(2), "0" + blanks(37) + "50" + blanks(37) + "100") << grid_dump(screen);
    for (int col : {1, 39, 40, 78, 80}) EXPECT_EQ(colour_at(2, col), 14) << col;
    // Above the grid only the axis and the two zone lines, in colour 7.
    EXPECT_EQ(lit(84, 7, 150), (std::vector<int>{318, 639}));
    EXPECT_TRUE(lit(84, 9, 150).empty());
    EXPECT_EQ(pixel(0, 84), 7);
    // The zone lines end at y = 160 (pixel row 36).
    EXPECT_EQ(pixel(318, 36), 7);
    EXPECT_EQ(pixel(318, 35), 0);
}

TEST_F(Curve, ProfileAndHatchingOfTheWorkedMirror) {
    ASSERT_TRUE(show());
    // The polygon lies on the baseline row, 80 and about 79.9 both land on 229.
    for (int x : {100, 200, 400, 600}) EXPECT_EQ(pixel(x, 229), 10) << x;
    // 65 hatch lines in zone 1 (x 0 .. 127.87), 64 in zone 2 (x 128 .. 253.87),
    // about five pixels apart; none at x = 255, where the zone line stays.
    const std::vector<int> hatch = lit(313, 9);
    ASSERT_EQ(hatch.size(), 129u);
    EXPECT_EQ(hatch.front(), 0);
    EXPECT_EQ(hatch[10], 50);  // x = 19.98
    EXPECT_EQ(hatch.back(), 636);  // x = 253.87
    EXPECT_EQ(hatch[65], 321);  // zone 2 starts again at its inner edge, x = 128
    for (std::size_t i = 1; i < hatch.size(); ++i) {
        if (i == 65) continue;
        EXPECT_GE(hatch[i] - hatch[i - 1], 4) << i;
        EXPECT_LE(hatch[i] - hatch[i - 1], 6) << i;
    }
    EXPECT_EQ(pixel(318, 313), 7);
    EXPECT_EQ(pixel(639, 313), 7);
    // The first line reaches y = 80, every later one y = 79.
    EXPECT_EQ(pixel(0, 229), 9);
    for (std::size_t i : {1, 40, 65, 100, 128}) {
        const int x = hatch[i];
        EXPECT_EQ(pixel(x, 231), 9) << x;
        EXPECT_EQ(pixel(x, 230), 0) << x;
        EXPECT_EQ(pixel(x, 421), 9) << x;  // from the x axis
    }
    // plot_height keeps the last top of each zone: 65 and 64 steps of
    // dh / (50 * 2.56) * 1.998 from 80 and from 80 + height(1).
    const float dh1 = run.zones.dh[1], dh2 = run.zones.dh[2];
    EXPECT_NEAR(run.zones.plot_height[1], 80 + 65 * dh1 / 128 * 1.998, 1e-4);
    EXPECT_NEAR(run.zones.plot_height[2], 80 + run.zones.height[1] + 64 * dh2 / 128 * 1.998, 1e-4);
}

TEST_F(Curve, BaselineShowsWhereTheProfileLeavesIt) {
    run = reduced_run({200, 1000, -1, {50, 100}, {0, 1}, 100});  // heights of about -10.5
    ASSERT_TRUE(show());
    EXPECT_EQ(pixel(500, 229), 14) << "baseline at y = 80";
    // The polygon's lowest point, at x = 127.7, near y = 69.5 (pixel 254).
    EXPECT_EQ(pixel(320, 254), 10);
}

TEST_F(Curve, ResultLineOfTheWorkedMirrorWithItsLambdasAndTones) {
    ASSERT_TRUE(show());
    EXPECT_EQ(cells(28, 1, 23), "Max. surface error for ") << grid_dump(screen);
    EXPECT_EQ(cells(28, 26, 35), "= 5600 Å: ");
    EXPECT_EQ(cells(28, 38, 66), "/ 9.56    ( wavefront error: ");
    EXPECT_EQ(cells(28, 69, 80), "/ 4.78 )" + blanks(4));
    EXPECT_EQ(colour_at(28, 1), 14);
    EXPECT_EQ(colour_at(28, 6), 15);   // surface
    EXPECT_EQ(colour_at(28, 14), 14);  // error
    EXPECT_EQ(colour_at(28, 40), 14);
    EXPECT_EQ(colour_at(28, 48), 14);
    EXPECT_EQ(colour_at(28, 50), 15);  // wavefront
    EXPECT_EQ(colour_at(28, 60), 14);
    for (int x : {190, 285, 533}) {
        EXPECT_EQ(pixel(x, 434), 14) << x;      // first stroke
        EXPECT_EQ(pixel(x + 2, 437), 14) << x;  // the stem
        EXPECT_EQ(pixel(x - 2, 443), 14) << x;  // the left foot
        EXPECT_EQ(pixel(x + 5, 443), 14) << x;  // the right foot
    }
    EXPECT_EQ(platform.tones, rising_tones());
    EXPECT_TRUE(platform.keys.empty());
}

TEST_F(Curve, ResultLineOnlyWhenTheEdgeComesBackWithin0015Wavelength) {
    struct Case {
        float edge_height, magnification;
        bool closes;
    };
    const Case cases[] = {
        {0.0149f, 1, true},  {0.015f, 1, false}, {-0.0151f, 1, false}, {-0.0149f, 1, true},
        {0.1f, 10, true},    {0.2f, 10, false},  {0.01f, -1, true},     {0, 0, false},
        // The quotient in long double: 0.105 / 7 is 0.0149999995..., below
        // the single 0.015 (0.01499999966...), though as a single it rounds
        // to that single and would not close.  The same for the single just
        // below 0.045 at Y = 3; 0.045 itself gives 0.0150000006, not below.
        {0.105f, 7, true},   {-0.105f, -7, true}, {std::nextafter(0.045f, 0.0f), 3, true}, {0.045f, 3, false},
    };
    for (const Case& c : cases) {
        run.summary.edge_height = c.edge_height;
        run.values.vertical_magnification = c.magnification;
        platform.tones.clear();
        ASSERT_TRUE(show());
        if (c.closes) {
            EXPECT_EQ(cells(28, 1, 4), "Max.") << c.edge_height << " " << c.magnification;
            EXPECT_EQ(platform.tones.size(), 10u);
        } else {
            EXPECT_EQ(row(28), blanks(80)) << c.edge_height << " " << c.magnification;
            EXPECT_TRUE(platform.tones.empty());
            EXPECT_EQ(pixel(190, 434), 0);
        }
    }
}

TEST_F(Curve, DenominatorsAreShownAsAbsoluteValues) {
    struct Case {
        float denominator;
        const char* surface;    // from column 38
        const char* wavefront;  // from column 69
    };
    const Case cases[] = {
        {9.56f, "/ 9.56 ", "/ 4.78 )"},
        {-9.57f, "/ 9.57 ", "/ 4.79 )"},  // floor(-478.5) = -479 before the absolute value
        {0, "/ 0 ", "/ 0 )"},
        {25, "/ 25 ", "/ 12.5 )"},
        {-20.3f, "/ 20.3 ", "/ 10.15 )"},
    };
    for (const Case& c : cases) {
        run.summary.accuracy_denominator = c.denominator;
        ASSERT_TRUE(show());
        const int s = static_cast<int>(std::string_view(c.surface).size());
        const int w = static_cast<int>(std::string_view(c.wavefront).size());
        EXPECT_EQ(cells(28, 38, 37 + s), c.surface) << c.denominator << "\n" << grid_dump(screen);
        EXPECT_EQ(cells(28, 38 + s, 48), blanks(10 - s) + "(");
        EXPECT_EQ(cells(28, 69, 68 + w), c.wavefront) << c.denominator;
    }
}

TEST_F(Curve, LongDenominatorsKeepTheGraphInPlace) {
    // Figures too long for the columns before 48: the result line may run
    // on into row 29, but the graph must not scroll (its labels stay on
    // row 2, its header on row 3) and the cursor ends at row 29, column 1.
    for (const float denominator : {-18724.57f, 12345678.0f, -1.234567e7f, -3.4e38f}) {
        run.summary.accuracy_denominator = denominator;
        ASSERT_TRUE(show());
        EXPECT_EQ(cells(2, 39, 40), "50") << denominator << "\n" << grid_dump(screen);
        EXPECT_EQ(cells(3, 5, 11), "D = mm.") << denominator;
        EXPECT_EQ(cells(28, 1, 23), "Max. surface error for ") << denominator;
        EXPECT_EQ(screen.cursor(), (Cell{29, 1})) << denominator;
    }
    run.summary.accuracy_denominator = -18724.57f;
    ASSERT_TRUE(show());
    EXPECT_EQ(cells(28, 38, 49), "/ 18724.57  ") << grid_dump(screen);
}

TEST_F(Curve, WaitsForAKeyWithTheGraphShownAndTheInputRowAt28) {
    EXPECT_FALSE(run_with_keys("", [&] { show_curve(screen, run); }));
    EXPECT_EQ(cells(28, 1, 4), "Max.");
    EXPECT_EQ(cells(2, 39, 40), "50");
}

}  // namespace
}  // namespace knifeedge::testing
