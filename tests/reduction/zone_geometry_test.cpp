// Radius of curvature, plot scale, zone widths, mean radii and the
// theoretical readings of the conic, from the worked mirrors.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "mirror_fixture.h"
#include "reduction/reduction.h"

namespace knifeedge {
namespace {

using test::TypedMirror;
using test::typed_run;

// Runs typed mirrors through the whole reduction and checks the geometry it leaves in the record:
// widths and mean radii from neighbouring outer radii, drt0 from the mean radius, and drt1 as drt0
// less its value in zone 1. Expected lists count from 0, table rows from 1. The later tests change
// the conic constant, then compare a reused record with a fresh one.
struct GeometryCase {
    const char* name;
    TypedMirror mirror;
    float graph_x_scale;
    std::vector<float> widths, means, drt0, drt1;
};

TEST(ZoneGeometry, WorkedMirrors) {
    // With R = 2000, the mean radius 75 gives drt0 = 75^2 / 4000 = 1.40625, and less zone 1's
    // 0.15625 that is 1.25. The last mirror shows that shrinking radii are taken as typed: 60 -
    // 100 is a width of -40, and the plot scale is 256 over the last outer radius, 60, not over
    // the largest.
    const GeometryCase cases[] = {
        {"two zones 50/100", test::two_zone_mirror(), 2.56f,
         {50, 50}, {25, 75}, {0.15625f, 1.40625f}, {0, 1.25f}},
        {"three zones 40/70/100", test::three_zone_mirror(), 2.56f,
         {40, 30, 30}, {20, 55, 85}, {0.1f, 0.75625f, 1.80625f}, {0, 0.65625f, 1.70625f}},
        {"radii that do not grow", {1000, -1, {100, 60, 60}, {}, 1}, 2.56f * 100 / 60,
         {100, -40, 0}, {50, 80, 60}, {0.625f, 1.6f, 0.9f}, {0, 0.975f, 0.275f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        knifeedge::Run run = typed_run(c.mirror);
        run_reduction(run);
        EXPECT_EQ(run.summary.radius_of_curvature, 2000.0f);
        EXPECT_FLOAT_EQ(run.summary.graph_x_scale, c.graph_x_scale);
        for (std::size_t i = 0; i < c.widths.size(); ++i) {
            const int z = static_cast<int>(i) + 1;
            SCOPED_TRACE(z);
            EXPECT_EQ(run.zones.zone_width[z], c.widths[i]);
            EXPECT_EQ(run.zones.mean_radius[z], c.means[i]);
            EXPECT_FLOAT_EQ(run.zones.drt0[z], c.drt0[i]);
            EXPECT_FLOAT_EQ(run.zones.drt1[z], c.drt1[i]);
        }
    }
}

// drt0 scales with -b: 0 gives a sphere's zeros, -2 twice the paraboloid,
// 0.5 minus one half of it; drt1 of zone 1 is always exactly 0.
TEST(ZoneGeometry, ConicConstantScalesTheTheoreticalReadings) {
    knifeedge::Run paraboloid = typed_run(test::three_zone_mirror());
    run_reduction(paraboloid);
    const struct {
        float conic;
        float times_paraboloid;
    } cases[] = {{0, 0}, {-2, 2}, {0.5f, -0.5f}, {-1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.conic);
        TypedMirror m = test::three_zone_mirror();
        m.conic_constant = c.conic;
        knifeedge::Run run = typed_run(m);
        run_reduction(run);
        for (int z = 1; z <= 3; ++z) {
            EXPECT_FLOAT_EQ(run.zones.drt0[z], c.times_paraboloid * paraboloid.zones.drt0[z]) << z;
            EXPECT_FLOAT_EQ(run.zones.drt1[z], c.times_paraboloid * paraboloid.zones.drt1[z]) << z;
        }
        EXPECT_EQ(run.zones.drt1[1], 0.0f);
        // A nonzero drt0 here shows that drt1 is 0 by subtraction, not because the whole column is
        // 0.
        if (c.conic != 0) {
            EXPECT_NE(run.zones.drt0[1], 0.0f);
        }
    }
}

TEST(ZoneGeometry, SphereGivesZeroReadingsWhateverTheRadii) {
    knifeedge::Run run = typed_run({1234, 0, {13, 99, 7, 250}, {}, 1});
    run_reduction(run);
    for (int z = 1; z <= 4; ++z) {
        // A negative zero passes too, since it compares equal to 0; -b times a square can give one
        // when b is 0.
        EXPECT_EQ(run.zones.drt0[z], 0.0f) << z;
        EXPECT_EQ(run.zones.drt1[z], 0.0f) << z;
    }
}

// Every run starts again from zone 1 and from the current inputs, and rows
// above the zone count are never written.
TEST(ZoneGeometry, EachRunRecomputesZonesOneToNAndLeavesTheRestAlone) {
    knifeedge::Run earlier = typed_run({700, 0.5f, {30, 45, 80}, {3, -2, 9}, -4});
    run_reduction(earlier);

    knifeedge::Run fresh = typed_run(test::three_zone_mirror());
    // The copy keeps the computed columns and summary of the earlier mirror; only inputs are
    // replaced below.
    knifeedge::Run again = earlier;
    again.mirror = fresh.mirror;
    again.zones.outer_radius = fresh.zones.outer_radius;
    again.zones.reading = fresh.zones.reading;
    again.values = fresh.values;
    // Marking has to follow the column assignments above, which would overwrite the marks in
    // outer_radius and reading.
    test::mark_rows_from(again.zones, 4);
    test::mark_rows_from(fresh.zones, 4);
    run_reduction(again);
    run_reduction(fresh);
    EXPECT_EQ(std::memcmp(&again.zones, &fresh.zones, sizeof(ZoneTable)), 0);
    EXPECT_EQ(std::memcmp(&again.summary, &fresh.summary, sizeof(ReductionSummary)), 0);
    // The byte comparison alone would pass if both runs wrote the same value into row 4.
    EXPECT_EQ(again.zones.kn[4], test::untouched);
    EXPECT_EQ(again.zones.unused_column[1], 0.0f);
}

}  // namespace
}  // namespace knifeedge
