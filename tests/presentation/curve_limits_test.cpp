// The curve screen at the edges of what can be typed: labels that would
// leave the grid, zones of no width, zones reaching beyond the right edge or
// far beyond the left one, radii near the single range.  Every case must
// finish and keep the drawing inside the screen.
#include <cmath>
#include <limits>

#include "presentation/presentation.h"
#include "presentation/presentation_fixture.h"

namespace knifeedge::testing {
namespace {

struct CurveLimits : ResultScreen {
    bool show(knifeedge::Run& run) {
        return run_with_keys("k", [&] { show_curve(screen, run); });
    }
    std::vector<int> lit(int y, int colour) const {
        std::vector<int> xs;
        for (int x = 0; x < 640; ++x)
            if (pixel(x, y) == colour) xs.push_back(x);
        return xs;
    }
    // Hatch lines (colour 9) anywhere above pixel row `y_limit`.
    bool hatched_above(int y_limit) const {
        for (int y = 0; y < y_limit; ++y)
            for (int x = 0; x < 640; ++x)
                if (pixel(x, y) == 9) return true;
        return false;
    }
};

// A flat hand-made run on the scale of a 100 mm last zone (2.56 world
// units per mm): every height 0, every top at y = 80.
knifeedge::Run flat_run(std::vector<float> radii, std::vector<float> widths) {
    knifeedge::Run run;
    run.mirror = {200, 1000, static_cast<float>(radii.size()), -1};
    run.values.vertical_magnification = 1;
    run.summary.graph_x_scale = 2.56f;
    for (std::size_t i = 0; i < radii.size(); ++i) {
        run.zones.outer_radius[i + 1] = radii[i];
        run.zones.zone_width[i + 1] = widths[i];
        run.zones.plot_height[i + 1] = 80;
    }
    return run;
}

TEST_F(CurveLimits, TypedRadiiAtTheLimitsFinishTheCurve) {
    const std::vector<std::vector<float>> radii_cases = {
        {0.001f, 100},         {50, 1e30f},       {1e30f, 100},      {-1e30f, 100},
        {0.001f, 100, 1e30f, -1e30f}, {-1e30f, 1e30f}, {1e30f, -1e30f}, {100, 50},
        {50, 50, 100},         {-1e7f, 100},      {3e38f, -3e38f},   {1e-30f, 1e-30f},
    };
    for (const auto& radii : radii_cases) {
        TypedMirror typed = two_zone_mirror();
        typed.outer_radii = radii;
        typed.readings.assign(radii.size(), 0.5f);
        knifeedge::Run run = reduced_run(typed);
        ASSERT_TRUE(show(run)) << radii.front() << " " << radii.back();
        EXPECT_TRUE(platform.keys.empty());
        EXPECT_EQ(run.values.curve_was_shown, -1);
    }
}

TEST_F(CurveLimits, NonFiniteValuesFinishTheCurve) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (float bad : {nan, inf, -inf}) {
        knifeedge::Run run = reduced_run(two_zone_mirror());
        run.zones.outer_radius[1] = bad;
        run.zones.zone_width[2] = bad;
        run.zones.dh[1] = bad;
        run.zones.height[1] = bad;
        run.zones.plot_height[2] = bad;
        ASSERT_TRUE(show(run)) << bad;
        run = reduced_run(two_zone_mirror());
        run.summary.graph_x_scale = bad;
        run.summary.edge_height = bad;
        run.summary.accuracy_denominator = bad;
        ASSERT_TRUE(show(run)) << bad;
    }
}

TEST_F(CurveLimits, ALabelThatWouldStartLeftOfTheGridStartsInColumn1) {
    // 2.5 mm on a 200 mm mirror: column 2.5 * 1.28 / 3.2 - 4 + 2 = -1.
    TypedMirror typed = two_zone_mirror();
    typed.outer_radii = {2.5f, 200};
    knifeedge::Run run = reduced_run(typed);
    ASSERT_TRUE(show(run));
    EXPECT_EQ(cells(2, 1, 4), "2.5 ") << grid_dump(screen);
    EXPECT_EQ(cells(2, 78, 80), "200");
    EXPECT_EQ(cells(3, 2, 4), "   ");
}

TEST_F(CurveLimits, LaterLabelsOverwriteEarlierOnesWhenRadiiAreClose) {
    knifeedge::Run run = flat_run({99, 100}, {99, 1});
    ASSERT_TRUE(show(run));
    // 99 at column 99 * 2.56 / 3.2 - 3 + 2 = 78.2 -> 78, then 100 at 78.
    EXPECT_EQ(cells(2, 76, 80), "  100") << grid_dump(screen);
}

TEST_F(CurveLimits, ANarrowZoneGetsOneLineAtItsInnerEdge) {
    // Zone 2 is 0.5 mm = 1.28 world units wide, inner edge at x = 128.
    knifeedge::Run run = flat_run({50, 50.5f, 100}, {50, 0.5f, 49.5f});
    ASSERT_TRUE(show(run));
    std::vector<int> hatch = lit(313, 9);
    // Zone 1: 65 lines from x = 0; zone 2: one at x = 128 (pixel 321); zone 3
    // from x = 129.28 (pixel 324) up to 255.
    ASSERT_GE(hatch.size(), 66u);
    EXPECT_EQ(hatch[64], 320);
    EXPECT_EQ(hatch[65], 321);
    EXPECT_EQ(hatch[66], 324);
    EXPECT_EQ(hatch[67] - hatch[66], 5);
}

TEST_F(CurveLimits, AZoneOfNoWidthGetsOneLineAndKeepsItsStartHeight) {
    knifeedge::Run run = flat_run({50, 50, 100}, {50, 0, 50});
    run.zones.dh[2] = 0.5f;  // a rise over no width
    run.zones.height[1] = 2;
    ASSERT_TRUE(show(run));
    EXPECT_EQ(run.zones.plot_height[2], 82);
    // Its line at x = 128 (pixel 321) reaches y = 82 (pixel row 224), above
    // the lines of zones 1 and 3, which reach y = 80.
    EXPECT_EQ(pixel(321, 224), 9);
    EXPECT_EQ(pixel(321, 223), 0);
    EXPECT_EQ(pixel(316, 224), 0);
    EXPECT_EQ(pixel(326, 224), 0);
}

TEST_F(CurveLimits, AZoneReachingPastTheRightEdgeEndsTheWholeHatching) {
    // Zone 1 reaches to x = 281.6; zone 2 would start at 0 with tops at 130.
    knifeedge::Run run = flat_run({110, 100}, {110, 100});
    run.zones.height[1] = 50;
    ASSERT_TRUE(show(run));
    // 128 lines from x = 0 to 253.74, the step to 255.74 ends the hatching.
    EXPECT_EQ(lit(313, 9).size(), 128u);
    EXPECT_FALSE(hatched_above(229)) << "zone 2 must not be hatched";
}

// A zone's hatching stepped line by line as the rule goes: x from the
// zone's inner edge on by 1.998 world units, the top up by dh over the
// zone's width, each of the two rounded to a float at every step, until x
// leaves the zone or reaches 255.  Gives the last top and the x of the
// lines near and on the screen.
struct SteppedZone {
    float last_top = 0;
    std::vector<float> xs_from_minus_5;
};
SteppedZone stepped_zone(const knifeedge::Run& run, int zone) {
    const long double scale = run.summary.graph_x_scale;
    const long double outer_x = run.zones.outer_radius[zone] * scale;
    const long double width_x = run.zones.zone_width[zone] * scale;
    const long double rise = run.zones.dh[zone] / width_x * 1.998f;
    SteppedZone stepped;
    float top = static_cast<float>(run.zones.height[zone - 1] + 80.0L);
    float x = static_cast<float>(outer_x - width_x);
    for (;;) {
        if (x >= -5) stepped.xs_from_minus_5.push_back(x);
        x = static_cast<float>(x + static_cast<long double>(1.998f));
        top = static_cast<float>(top + rise);
        if (!(x < outer_x) || !(x < 255)) break;
    }
    stepped.last_top = top;
    return stepped;
}

TEST_F(CurveLimits, AFarLeftZoneIsHatchedAsStepByStep) {
    // Zone 2 starts millions of steps left of the screen; its top moves too
    // little for a float to follow (dh 0, 0.05), or by some spacings of the
    // floats each step (40, -40, -5.5), from 80, from 1080, or from just above 0,
    // down through 0.  Its lines on the screen stand where the steps put
    // them, and it ends with their last top.
    for (float width : {2e5f, 3e6f, 6.5e6f})
        for (float dh : {0.0f, 0.05f, 40.0f, -40.0f, -5.5f})
            for (float start_height : {0.0f, 1000.0f, -79.99f}) {
                SCOPED_TRACE(::testing::Message() << "width " << width << " dh " << dh << " from " << start_height);
                knifeedge::Run run = flat_run({0.001f, 100}, {0.001f, width});
                run.zones.dh[2] = dh;
                run.zones.height[1] = start_height;
                const SteppedZone stepped = stepped_zone(run, 2);
                ASSERT_TRUE(show(run));
                EXPECT_EQ(run.zones.plot_height[2], stepped.last_top);
                // Lines from tops near 0 are too short to cross pixel row 400.
                if (start_height < 0) continue;
                // Zone 1's one line at x = 0, and zone 2's.
                std::vector<int> columns{screen.to_pixel(Point{0, 0}).x};
                for (float x : stepped.xs_from_minus_5) {
                    const int column = screen.to_pixel(Point{x, 0}).x;
                    if (column >= 0 && column != columns.back()) columns.push_back(column);
                }
                ASSERT_GE(columns.size(), 120u);
                EXPECT_EQ(lit(400, 9), columns);
            }
}

TEST_F(CurveLimits, AZoneStartingFarLeftIsHatchedAcrossTheScreen) {
    // The inner edge of zone 2 lies at 256 - 2.56 * width: for 1e7 mm it is
    // at -2.56e7, where single steps of 1.998 still move x; for 1e30 mm x
    // no longer moves at all.
    for (float width : {1e7f, 1e30f}) {
        knifeedge::Run run = flat_run({0.001f, 100}, {0.001f, width});
        ASSERT_TRUE(show(run)) << width;
        const std::vector<int> hatch = lit(313, 9);
        ASSERT_GE(hatch.size(), 120u) << width;
        EXPECT_LE(hatch.front(), 5) << width;
        EXPECT_GE(hatch.back(), 633) << width;
        for (std::size_t i = 2; i < hatch.size(); ++i) {
            EXPECT_GE(hatch[i] - hatch[i - 1], 4) << width << " " << i;
            EXPECT_LE(hatch[i] - hatch[i - 1], 6) << width << " " << i;
        }
        // Every top at y = 80, pixel row 229.
        EXPECT_EQ(pixel(hatch[10], 229), 9) << width;
        EXPECT_EQ(pixel(hatch[10], 228), 0) << width;
        EXPECT_FALSE(std::isnan(run.zones.plot_height[2])) << width;
    }
}

}  // namespace
}  // namespace knifeedge::testing
