// The last bits of kn, the correction and the lambda/n figure are those of
// formulas carried in long double and rounded once when stored.  The same
// formulas in single arithmetic give other bits for this mirror, so a
// reduction computed in float would not pass.
#include <gtest/gtest.h>

#include <cmath>

#include "mirror_fixture.h"
#include "reduction/reduction.h"

namespace knifeedge {
namespace {

struct ByHand {
    float kn[4];
    float correction;
    float accuracy;
};

// The three-zone paraboloid, written out formula by formula; T carries the
// intermediates, every named value is stored as a float.
template <class T>
ByHand reduce_by_hand(float r2, float r3, float magnification) {
    const float r = 2000, waves_per_mm = 1785.714f;
    const float mean[4] = {0, 20, 55, 85}, width[4] = {0, 40, 30, 30};
    const float reading[4] = {0, 0, r2, r3};
    float drt0[4], drt1[4], observed[4];
    ByHand out{};
    float weighted_error_sum = 0, weight_sum = 0;
    for (int i = 1; i <= 3; ++i) {
        drt0[i] = static_cast<float>(-T{-1.0f} * (T{mean[i]} * mean[i]) / (2.0f * T{r}));
        drt1[i] = static_cast<float>(T{drt0[i]} - drt0[1]);
        observed[i] = static_cast<float>(T{drt1[i]} - reading[i]);
        out.kn[i] = static_cast<float>(T{mean[i]} / (T{r} * r) * waves_per_mm * magnification);
        weighted_error_sum =
            static_cast<float>(T{observed[i]} * out.kn[i] * width[i] + weighted_error_sum);
        weight_sum = static_cast<float>(T{out.kn[i]} * width[i] + weight_sum);
    }
    out.correction = static_cast<float>(-T{weighted_error_sum} / weight_sum);
    float edge = 0, highest = 80, lowest = 80;
    for (int i = 1; i <= 3; ++i) {
        const float corrected = static_cast<float>(T{observed[i]} + out.correction);
        const float slope = static_cast<float>(T{corrected} * out.kn[i]);
        const float dh = static_cast<float>(T{slope} * width[i]);
        edge = static_cast<float>(T{dh} + edge);
        const float plot = static_cast<float>(T{edge} + 80.0f);
        if (plot > highest) highest = plot;
        if (plot < lowest) lowest = plot;
    }
    const float d = static_cast<float>(T{highest} - lowest);
    const float a = static_cast<float>(T{magnification} / d);
    const float factor = a < 10 ? 100.0f : a <= 15 ? 10.0f : 1.0f;
    out.accuracy = static_cast<float>(std::floor((T{0.5f} / factor + a) * factor) / factor);
    return out;
}

TEST(ExtendedPrecision, StoredValuesAreTheLongDoubleFormulas) {
    const float r2 = 0.11f, r3 = 0.91f, magnification = 14;
    const ByHand wide = reduce_by_hand<long double>(r2, r3, magnification);
    const ByHand single = reduce_by_hand<float>(r2, r3, magnification);

    knifeedge::Run run = test::typed_run({1000, -1, {40, 70, 100}, {0, r2, r3}, magnification});
    run_reduction(run);

    int kn_differences = 0;
    for (int z = 1; z <= 3; ++z) {
        EXPECT_EQ(run.zones.kn[z], wide.kn[z]) << z;
        kn_differences += wide.kn[z] != single.kn[z];
    }
    EXPECT_EQ(run.summary.correction, wide.correction);
    EXPECT_EQ(run.summary.accuracy_denominator, wide.accuracy);

    // The contrast: float intermediates change kn, the correction and even
    // the rounded figure shown to the user.
    EXPECT_GT(kn_differences, 0);
    EXPECT_NE(wide.correction, single.correction);
    EXPECT_NE(wide.accuracy, single.accuracy);
}

}  // namespace
}  // namespace knifeedge
