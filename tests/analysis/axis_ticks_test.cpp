// Axis ticks over a table of ranges from 10^-4 to 10^3, negative and
// positive and of one point, in each kind of unit: 4 to 10 ticks on a step
// of 1, 2 or 5 times a power of ten, covering the data, labelled in a unit
// whose labels need at most two decimals; and time axes at whole days,
// weeks and months.
#include "analysis/axis_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace knifeedge::analysis {
namespace {

// A label back as a number in its unit ("−2.5" with the minus sign).
double read_label(std::string s) {
    if (s.rfind("\xE2\x88\x92", 0) == 0) s.replace(0, 3, "-");
    return std::stod(s);
}

TEST(AxisTicks, OneTwoFiveStepsCoverTheData) {
    struct Case {
        double low, high;
        Quantity quantity;
        const char* unit;  // the unit the labels take
    };
    const Case cases[] = {
        {0.0001, 0.0003, Quantity::length, "nm"},  {-0.0004, 0.0002, Quantity::length, "\xC2\xB5m"},
        {0.0, 0.63, Quantity::length, "mm"},       {-0.013, 0.018, Quantity::length, "\xC2\xB5m"},
        {0.0, 0.06, Quantity::length, "\xC2\xB5m"}, {0.0, 75, Quantity::length, "mm"},
        {14.5, 70.5, Quantity::length, "mm"},      {-1000, -3, Quantity::length, "mm"},
        {0.0, 1000, Quantity::length, "mm"},       {0.37, 0.37, Quantity::length, "\xC2\xB5m"},
        {0.0, 0.0, Quantity::length, "mm"},        {-0.013, 0.0188, Quantity::waves, "nm"},
        {0.0, 0.004, Quantity::waves, "nm"},       {-0.0003, 0.0001, Quantity::waves, "nm"},
        {0.0, 0.25, Quantity::waves, "nm"},     {-2.5, 12, Quantity::waves, "waves"},
        {0.0, 1, Quantity::plain, ""},             {0.79, 1, Quantity::plain, ""},
        {-56.2, 18.8, Quantity::plain, ""},        {0.00012, 0.00019, Quantity::plain, ""},
        {999, 1000, Quantity::plain, ""},          {-0.5, -0.5, Quantity::plain, ""},
        {7, 7, Quantity::plain, ""},               {1e-4, 1e3, Quantity::plain, ""},
        {1e17, 1e17 + 3e5, Quantity::plain, ""},   {-1e17, -1e17 + 5e4, Quantity::length, "mm"},
    };
    for (const Case& c : cases) {
        const Ticks t = axis_ticks(c.low, c.high, c.quantity);
        const std::string what = std::to_string(c.low) + " .. " + std::to_string(c.high);
        ASSERT_GE(t.at.size(), 4u) << what;
        ASSERT_LE(t.at.size(), 10u) << what;
        EXPECT_LE(t.at.front(), c.low) << what;
        EXPECT_GE(t.at.back(), c.high) << what;
        EXPECT_EQ(t.low, t.at.front());
        EXPECT_EQ(t.high, t.at.back());
        EXPECT_EQ(t.unit, c.unit) << what;
        const double per_unit = t.unit == "nm" ? (c.quantity == Quantity::waves ? 1.0 / 560 : 1e-6)
                                : t.unit == "\xC2\xB5m" ? 1e-3 : 1;
        const double step = (t.at[1] - t.at[0]) / per_unit;  // in the labels' unit
        const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
        const double m = step / power;
        EXPECT_TRUE(std::fabs(m - 1) < 1e-6 || std::fabs(m - 2) < 1e-6 || std::fabs(m - 5) < 1e-6) << what << " step " << step;
        for (std::size_t i = 1; i < t.at.size(); ++i) EXPECT_NEAR((t.at[i] - t.at[i - 1]) / per_unit, step, 1e-9 * step) << what;
        // Every tick a whole multiple of the step, and its label that tick.
        ASSERT_EQ(t.labels.size(), t.at.size());
        for (std::size_t i = 0; i < t.at.size(); ++i) {
            const double in_unit = t.at[i] / per_unit;
            EXPECT_NEAR(in_unit / step, std::nearbyint(in_unit / step), 1e-6) << what;
            EXPECT_NEAR(read_label(t.labels[i]), in_unit, 1e-6 * step) << what << " " << t.labels[i];
            const std::size_t point = t.labels[i].find('.');
            if (c.quantity != Quantity::plain)
                EXPECT_TRUE(point == std::string::npos || t.labels[i].size() - point - 1 <= 2) << what << " " << t.labels[i];
            EXPECT_NE(t.labels[i], "-0");
        }
    }
}

TEST(AxisTicks, NumbersNoFigureHasStillGiveTicks) {
    // An edited results file's: the ticks are few and finite, and come back.
    for (const auto& [low, high] : std::vector<std::pair<double, double>>{
             {1e308, 1.7e308}, {-1.7e308, 1.7e308}, {NAN, 1}, {NAN, NAN}, {INFINITY, -INFINITY}, {1e-300, 2e-300}}) {
        const Ticks t = axis_ticks(low, high, Quantity::length);
        ASSERT_GE(t.at.size(), 2u);
        ASSERT_LE(t.at.size(), 11u);
        for (double v : t.at) EXPECT_TRUE(std::isfinite(v));
    }
    const Ticks far = time_ticks(0, 2.5e11);  // 1970 to the year 9892
    EXPECT_LE(far.at.size(), 11u);
    EXPECT_GE(far.at.size(), 2u);
}

TEST(AxisTicks, DatesAtWholeDaysWeeksAndMonths) {
    EXPECT_EQ(date_of_day(0), "1970-01-01");
    EXPECT_EQ(date_of_day(20513), "2026-03-01");  // 56 years, 14 of them leap, and Jan + Feb 2026
    EXPECT_EQ(date_of_day(20818), "2026-12-31");
    const double day = 86400, march_1 = 20513 * day;
    struct Case {
        double first_s, last_s, step_days;  // step 0: months
    };
    const Case cases[] = {
        {march_1 + 3600, march_1 + 7200, 1},     // one evening
        {march_1, march_1 + 9 * day, 1},         // ten days
        {march_1, march_1 + 40 * day, 7},        // weeks
        {march_1, march_1 + 200 * day, 0},       // months
        {march_1, march_1 + 3 * 365 * day, 0},   // years of months
    };
    for (const Case& c : cases) {
        const Ticks t = time_ticks(c.first_s, c.last_s);
        ASSERT_GE(t.at.size(), 4u);
        ASSERT_LE(t.at.size(), 10u);
        EXPECT_LE(t.at.front(), c.first_s);
        EXPECT_GE(t.at.back(), c.last_s);
        for (std::size_t i = 0; i < t.at.size(); ++i) {
            EXPECT_EQ(std::fmod(t.at[i], day), 0) << "whole days";
            EXPECT_EQ(t.labels[i], date_of_day(static_cast<long long>(t.at[i] / day)));
            if (c.step_days > 0 && i > 0) EXPECT_EQ(t.at[i] - t.at[i - 1], c.step_days * day);
            if (c.step_days == 0) EXPECT_EQ(t.labels[i].substr(8), "01") << t.labels[i];
        }
    }
}

}  // namespace
}  // namespace knifeedge::analysis
