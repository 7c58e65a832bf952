// The lambda/n figure kept to two, one or no decimals, the number of
// decimals chosen before rounding and halves going upwards.
#include <gtest/gtest.h>

#include "reduction/accuracy_rounding.h"

namespace knifeedge {
namespace {

TEST(AccuracyRounding, DecimalsChosenOnTheUnroundedValue) {
    const struct {
        float unrounded;
        float factor;
        float rounded;
    } cases[] = {
        {7.123f, 100, 7.12f},  {9.996f, 100, 10.0f}, {12.34f, 10, 12.3f}, {10.0f, 10, 10.0f},
        {15.0f, 10, 15.0f},    {15.04f, 1, 15.0f},   {20.5f, 1, 21.0f},   {20.49f, 1, 20.0f},
        {9.5575f, 100, 9.56f}, {0.0f, 100, 0.0f},    {-20.3f, 100, -20.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unrounded);
        const float factor = rounding_factor_for(c.unrounded);
        EXPECT_EQ(factor, c.factor);
        EXPECT_FLOAT_EQ(round_accuracy(c.unrounded, factor), c.rounded);
    }
}

}  // namespace
}  // namespace knifeedge
