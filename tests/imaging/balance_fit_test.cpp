// The balance fit on curves written in the test: a straight line, an odd
// S and a lopsided curve through a known zero, noisy points whose standard error is checked
// against their scatter, and the split of a curve that flickers at its ends.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "imaging/balance_fit.h"

namespace knifeedge::imaging {
namespace {

std::vector<BalancePoint> curve_of(double zero, double step, double (*shape)(double)) {
    std::vector<BalancePoint> curve;
    for (int i = 0; i < 15; ++i) {
        const double knife = 2 + i * step;
        curve.push_back({knife, shape(knife - zero), false});
    }
    return curve;
}

TEST(BalanceFit, FindsTheZeroOfALineAnOddSAndALopsidedCurve) {
    // A slit's balance: linear near the zero, flat beyond +-1.
    auto line = [](double x) { return std::clamp(2.5 * x, -1.0, 1.0); };
    auto s_curve = [](double x) { return std::tanh(3 * x); };
    // Steeper on one side than on the other, as diffraction makes it: a
    // straight line through its points misses the zero by about 0.02 mm.
    auto lopsided = [](double x) { return std::clamp(2.5 * x + 3 * x * x, -1.0, 1.0); };
    for (const double zero : {2.53, 2.9, 3.101}) {
        for (auto shape : {+line, +s_curve, +lopsided}) {
            auto curve = curve_of(zero, 0.1, shape);
            const BalanceFit fit = fit_balance(curve, 0);
            ASSERT_TRUE(fit.bracketed);
            EXPECT_NEAR(fit.reading_mm, zero, 0.002) << zero;
            EXPECT_GT(fit.slope_per_mm, 0);
        }
    }
    // A falling curve the same.
    auto curve = curve_of(2.9, 0.1, [](double x) { return -std::tanh(3 * x); });
    const BalanceFit fit = fit_balance(curve, -1);
    ASSERT_TRUE(fit.bracketed);
    EXPECT_NEAR(fit.reading_mm, 2.9, 0.002);
}

TEST(BalanceFit, ItsStandardErrorFollowsTheScatter) {
    // Many noisy curves: the errors' spread against the SEs given.
    std::mt19937 random(4);
    std::normal_distribution<double> noise(0, 0.02);
    int covered = 0, runs = 400;
    for (int run = 0; run < runs; ++run) {
        std::vector<BalancePoint> curve;
        for (int i = 0; i < 15; ++i) {
            const double knife = i * 0.1;
            curve.push_back({knife, std::clamp(1.5 * (knife - 0.73), -1.0, 1.0) + noise(random), false});
        }
        const BalanceFit fit = fit_balance(curve, 1);
        ASSERT_TRUE(fit.bracketed);
        if (std::abs(fit.reading_mm - 0.73) <= fit.standard_error_mm) ++covered;
    }
    // One standard error covers about two thirds.
    EXPECT_GT(covered, runs * 0.55);
    EXPECT_LT(covered, runs * 0.90);
}

TEST(BalanceFit, AFlickerFarFromTheZeroDoesNotMoveIt) {
    auto curve = curve_of(2.9, 0.1, [](double x) { return std::clamp(2.5 * x, -1.0, 1.0); });
    curve[0].balance = 0.02;   // noise around zero where the curve is -1
    curve[14].balance = -0.01;
    const BalanceFit fit = fit_balance(curve, 1);
    ASSERT_TRUE(fit.bracketed);
    EXPECT_NEAR(fit.reading_mm, 2.9, 0.002);
}

TEST(BalanceFit, ACurveOnOneSideIsNotBracketed) {
    auto curve = curve_of(9, 0.1, [](double x) { return std::clamp(2.5 * x, -1.0, 1.0); });
    EXPECT_FALSE(fit_balance(curve, 1).bracketed);
}

}  // namespace
}  // namespace knifeedge::imaging
