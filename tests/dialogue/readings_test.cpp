// The readings entry and the magnification prompt on the test screen: where
// the prompts stand, what is stored, the display they leave behind, and the
// key that the reduction step swallows.
#include "dialogue/readings.h"

#include <gtest/gtest.h>

#include <string>

#include "dialogue/reduction_step.h"
#include "dialogue_fixture.h"
#include "screen/palette.h"

namespace knifeedge::testing {
namespace {

struct ReadingsEntry : DialogueFixture {
    ReadingsEntry() {
        // A 200 mm f/6 paraboloid with five zones, as the parameter entry
        // would leave it.
        knifeedge::Run& run = state.run;
        run.mirror = {200, 1200, 5, -1};
        const float radii[] = {40, 60, 75, 88, 100};
        for (int zone = 1; zone <= 5; ++zone) run.zones.outer_radius[zone] = radii[zone - 1];
        screen.set_mode(12);  // every readings entry follows a graphics screen
    }
    bool enter(std::string_view keys) {
        return run_on(keys, [this] { enter_readings(screen, state); });
    }
    bool magnify(std::string_view keys) {
        return run_on(keys, [this] { ask_magnification(screen, state.run); });
    }
    const RunValues& values() const { return state.run.values; }
};

TEST_F(ReadingsEntry, PromptsStandOnRow25InLightBlueOverTheMask) {
    EXPECT_FALSE(enter("1\r"));
    EXPECT_EQ(row(25), full_row("      DRO1 Zone  2 = mm. ? ")) << grid_dump(screen);
    EXPECT_EQ(colour_at(25, 7), '9');
    EXPECT_EQ(screen.mode(), 12);
    // The mask stands at the top centre, in the greys of the readings picture.
    EXPECT_EQ(screen.palette()[13], (Rgb6{18, 9, 0}));
    int mask_pixels = 0;
    for (int y = 50; y <= 350; y += 5)
        for (int x = 170; x <= 470; x += 5) mask_pixels += screen.pixel({x, y}) != 0;
    EXPECT_GT(mask_pixels, 100);
}

TEST_F(ReadingsEntry, PromptsMoveToRow28AfterTheCurve) {
    state.run.values.curve_was_shown = -1;
    EXPECT_FALSE(enter(""));
    EXPECT_EQ(row(28), full_row("      DRO1 Zone  1 = mm. ? ")) << grid_dump(screen);
    EXPECT_EQ(row(25), full_row(""));
}

TEST_F(ReadingsEntry, ReadingsOfTheUsedZonesAreStoredAsTyped) {
    state.run.zones.reading[6] = 7;
    EXPECT_TRUE(enter("1\r\r2.5\r-1\r0.5\r\r"));
    const float expected[] = {1, 0, 2.5f, -1, 0.5f};
    for (int zone = 1; zone <= 5; ++zone) EXPECT_EQ(state.run.zones.reading[zone], expected[zone - 1]) << zone;
    EXPECT_EQ(state.run.zones.reading[6], 7.0f);
    EXPECT_EQ(values().waves_per_mm, 1785.7139892578125f);
}

TEST_F(ReadingsEntry, TextAtAReadingPromptRepeatsOnlyTheQuestionMark) {
    EXPECT_FALSE(enter("x1\r"));
    EXPECT_EQ(row(25), full_row("      DRO1 Zone  1 = mm. ? x1")) << grid_dump(screen);
    EXPECT_EQ(row(27), full_row("Redo from start"));
    EXPECT_EQ(row(28), full_row("? "));
}

TEST_F(ReadingsEntry, LeavesThePlainGraphicsScreenWithThePlotWindow) {
    EXPECT_TRUE(enter("0\r0\r0\r0\r0\r\r"));
    EXPECT_EQ(screen.mode(), 12);
    EXPECT_EQ(screen.palette(), default_palette);
    EXPECT_EQ(screen.colour(), 7);
    // x 0..255 left to right, y -24 at the bottom edge to 175 at the top.
    EXPECT_EQ(screen.to_pixel({0, -24}), (Pixel{0, 479}));
    EXPECT_EQ(screen.to_pixel({255, 175}), (Pixel{639, 0}));
    // Nothing of the mask or the prompts is left.
    for (int r = 1; r <= 30; ++r) EXPECT_EQ(row(r), full_row("")) << "row " << r;
    for (int y = 50; y <= 350; y += 7)
        for (int x = 170; x <= 470; x += 7) ASSERT_EQ(screen.pixel({x, y}), 0) << x << "," << y;
    EXPECT_EQ(screen.cursor(), (Cell{29, 5}));
}

TEST_F(ReadingsEntry, MagnificationPromptHasNoQuestionMark) {
    EXPECT_FALSE(magnify(""));
    EXPECT_EQ(row(25), full_row(" Maßstab Vergr. Y = ")) << grid_dump(screen);
    EXPECT_EQ(screen.cursor(), (Cell{25, 21}));

    // A refused line repeats the whole prompt, again without "? ".
    EXPECT_FALSE(magnify("y\r"));
    EXPECT_EQ(row(27), full_row("Redo from start")) << grid_dump(screen);
    EXPECT_EQ(row(28), full_row(" Maßstab Vergr. Y = "));
}

TEST_F(ReadingsEntry, MagnificationZeroKeepsThePreviousValueAndStartsAtOne) {
    struct Step {
        const char* keys;
        float magnification;
    };
    // One run of prompts: Enter first gives 1; 2 stays through Enter and 0;
    // a negative value is stored as such; 1 must be typed to return to 1.
    const Step steps[] = {{"\r", 1}, {"2\r", 2}, {"\r", 2}, {"0\r", 2}, {"-3\r", -3}, {"1\r", 1}};
    for (const Step& s : steps) {
        EXPECT_TRUE(magnify(s.keys));
        EXPECT_EQ(values().vertical_magnification, s.magnification) << "after " << s.keys;
    }
    state.run.values.vertical_magnification = 0;
    EXPECT_TRUE(magnify("0\r"));
    EXPECT_EQ(values().vertical_magnification, 1.0f);
    EXPECT_EQ(values().typed_magnification, 0.0f);
}

TEST_F(ReadingsEntry, UnderTheCurveThePromptIsOnRow28AndTheCursorStaysHome) {
    state.run.values.curve_was_shown = -1;
    EXPECT_FALSE(magnify(""));
    EXPECT_EQ(row(28), full_row(" Maßstab Vergr. Y = ")) << grid_dump(screen);
    EXPECT_TRUE(magnify("3\r"));
    EXPECT_EQ(screen.cursor(), (Cell{1, 1}));
    EXPECT_EQ(screen.colour(), 7);
    for (int r = 1; r <= 30; ++r) EXPECT_EQ(row(r), full_row("")) << "row " << r;
}

TEST_F(ReadingsEntry, ReductionSwallowsExactlyOneWaitingKey) {
    EXPECT_TRUE(enter("0\r0.1\r0.2\r0.3\r0.4\r\r"));
    for (const char* waiting : {"", "7", "78"}) {
        platform.keys.clear();
        platform.empty_polls = 0;
        platform.type(waiting);
        reduce_and_discard_key(screen, state.run);
        const size_t left = std::string(waiting).empty() ? 0 : std::string(waiting).size() - 1;
        ASSERT_EQ(platform.keys.size(), left) << "waiting " << waiting;
        if (left == 1) {
            EXPECT_EQ(platform.keys.front(), "8");
        }
    }
    // The reduction has run: the last zone's outer edge sets the plot scale.
    EXPECT_FLOAT_EQ(state.run.summary.graph_x_scale, 2.56f);
}

}  // namespace
}  // namespace knifeedge::testing
