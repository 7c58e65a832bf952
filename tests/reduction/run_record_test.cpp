// The run record at program start, its columns by position, and zone
// numbers as table rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "mirror_fixture.h"
#include "reduction/run_record.h"

namespace knifeedge {
namespace {

// Copies the start-up record into plain floats, checks each column by its address and zone numbers
// by the row they give, all without running the reduction.
TEST(RunRecord, EveryNumberIsZeroAtProgramStart) {
    static_assert(sizeof(knifeedge::Run) % sizeof(float) == 0);
    const knifeedge::Run run{};
    float numbers[sizeof(knifeedge::Run) / sizeof(float)];
    std::memcpy(numbers, &run, sizeof run);
    for (float v : numbers) EXPECT_EQ(v, 0.0f);
}

TEST(RunRecord, ColumnsByPositionFollowTheTableOrder) {
    ZoneTable t;
    // Positions count from 1 and all_columns from 0, so position 1 is outer_radius and 14 is
    // plot_height.
    for (int k = 1; k <= 14; ++k)
        EXPECT_EQ(&zone_column(t, k), &(t.*test::all_columns[k - 1])) << "column " << k;
    EXPECT_THROW(zone_column(t, 0), std::out_of_range);
    EXPECT_THROW(zone_column(t, 15), std::out_of_range);
}

// Halves go to the even row, 2.5 to 2 but 3.5 to 4. Converting 1e30, an infinity or a NaN to int
// is undefined in C++, so limits must apply before such a cast.
TEST(RunRecord, ZoneRowRoundsHalvesToEvenAndStaysInTheTable) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        float zone;
        int row;
    } cases[] = {
        {1, 1},       {10, 10},   {20, 20},  {2.5f, 2},  {3.5f, 4},   {2.4999f, 2}, {0.5f, 0},
        {-0.4f, 0},   {-3, 0},    {21, 20},  {1e30f, 20}, {inf, 20},  {-inf, 0},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(zone_row(c.zone), c.row) << "zone " << c.zone;
}

}  // namespace
}  // namespace knifeedge
