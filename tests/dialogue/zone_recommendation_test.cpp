// Range tests, recommended zone count and radii, and the zone-count rule,
// with the figures a person can check by hand.
#include "dialogue/zone_recommendation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace knifeedge {
namespace {

// Checks the number rules behind the parameter entry with plain values, without a screen or
// fixture. A recommended count computed from diameter and focal length goes two ways: through
// shown_zone_recommendation for display, and into accepted_zone_count, where a typed 0 takes it
// over. Recommended radii likewise pass through default_outer_radius before they count as whole
// millimetres.
constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(ParameterRanges, DiameterAndFocalLengthLimitsAreInclusive) {
    struct Case { float value; bool accepted; };
    // NaN compares false with every limit, so a test written as "below 50 or above 1000" would let
    // it through; the range has to be confirmed, not merely left unrefuted.
    for (Case c : {Case{50, true}, Case{1000, true}, Case{49.9f, false}, Case{1000.5f, false},
                   Case{0, false}, Case{-200, false}, Case{nan, false}, Case{inf, false}}) {
        EXPECT_EQ(diameter_accepted(c.value), c.accepted) << "diameter " << c.value;
    }
    for (Case c : {Case{200, true}, Case{20000, true}, Case{199.9f, false}, Case{20000.5f, false},
                   Case{0, false}, Case{nan, false}, Case{inf, false}}) {
        // The second argument stays 200, so the limits 200 and 20000 are pinned for that value
        // only.
        EXPECT_EQ(focal_length_accepted(c.value, 200), c.accepted) << "focal length " << c.value;
    }
}

TEST(ZoneRecommendation, CountFollowsTheRatioAndIsAtLeastTwo) {
    EXPECT_NEAR(recommended_zone_count(200, 1200), 4.07f, 0.005f);
    EXPECT_NEAR(recommended_zone_count(1000, 1000), 15.85f, 0.005f);
    EXPECT_EQ(recommended_zone_count(50, 5000), 2.0f);  // 0.76 raised to 2
}

TEST(ZoneRecommendation, ShownCountRoundsHalfUpAndRatioIsCut) {
    EXPECT_EQ(shown_zone_recommendation(recommended_zone_count(200, 1200)), 4.0f);
    // The shown figure is not capped: 15.85 shows as 16, while accepted_zone_count stores 10 for
    // the same recommendation.
    EXPECT_EQ(shown_zone_recommendation(recommended_zone_count(1000, 1000)), 16.0f);
    EXPECT_EQ(shown_zone_recommendation(2.0f), 2.0f);
    EXPECT_EQ(shown_zone_recommendation(4.5f), 5.0f);
    EXPECT_EQ(shown_zone_recommendation(4.49f), 4.0f);

    EXPECT_EQ(cut_focal_ratio(200, 1200), 6.0f);
    EXPECT_EQ(cut_focal_ratio(150, 1000), 6.66f);  // 6.666..., cut, not rounded
    EXPECT_EQ(cut_focal_ratio(1000, 1000), 1.0f);
}

TEST(ZoneCount, TypedAnswerBecomesAWholeCountFromTwoToTen) {
    struct Case { float typed; float recommended; std::optional<float> stored; };
    const Case cases[] = {
        {0, recommended_zone_count(200, 1200), 4.0f},    // Enter takes 4.07, rounded to 4
        {0, recommended_zone_count(1000, 1000), 10.0f},  // 15.85 is capped
        {0, 2.0f, 2.0f},
        {2.5f, 4, 2.0f},  // halves to even
        {3.5f, 4, 4.0f},
        {10.4f, 4, 10.0f},
        {11, 4, 10.0f},
        {1e30f, 4, 10.0f},
        {inf, 4, 10.0f},
        {2, 4, 2.0f},
        {1.9f, 4, std::nullopt},  // asked again
        {1, 4, std::nullopt},
        {-3, 4, std::nullopt},
        {-inf, 4, std::nullopt},
        {nan, 4, std::nullopt},
    };
    // The lower limit applies before rounding: 1.9 is refused although it would round to 2. Halves
    // go to the even number here, so 2.5 gives 2, whereas the shown count turns 4.5 into 5.
    for (const Case& c : cases) {
        EXPECT_EQ(accepted_zone_count(c.typed, c.recommended), c.stored)
            << "typed " << c.typed << ", recommended " << c.recommended;
    }
}

TEST(ZoneRecommendation, RadiiCrowdTowardsTheRimAndRoundHalfUpOnEnter) {
    const float expected[] = {44, 66, 84, 100};
    for (int zone = 1; zone <= 4; ++zone) {
        const float radius = recommended_outer_radius(static_cast<float>(zone), 4, 200);
        // The steps between radii shrink outwards: 44, 22, 18, 16.
        EXPECT_EQ(default_outer_radius(radius), expected[zone - 1]) << "zone " << zone;
    }
    // Compared exactly and before any rounding, so the last zone must land on the rim itself: 200
    // / 2 = 100.
    EXPECT_EQ(recommended_outer_radius(4, 4, 200), 100.0f);  // the last zone reaches D / 2
    EXPECT_EQ(recommended_outer_radius(10, 10, 1000), 500.0f);
    EXPECT_EQ(default_outer_radius(43.5f), 44.0f);
    EXPECT_EQ(default_outer_radius(43.49f), 43.0f);
}

}  // namespace
}  // namespace knifeedge
