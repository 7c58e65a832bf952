// Fixed-source readings against a ray trace of the tests' own
// (traced_mirror.h): the mirror's surface found point by point by
// bisection, its slope by a central difference, the light of the source at
// the paraxial centre of curvature reflected by the law of reflection and
// followed to the axis.
//
// Which reading is which.  A tester whose source moves with the knife sees
// a zone dark when the knife stands where the zone's normal meets the axis:
// for the conic y^2 = 2 R z - (1 + b) z^2 that is R - b z(h), so the
// moving-source reading counted from the paraxial centre of curvature is
// -b z(h).  The program's theoretical reading -b h^2 / (2 R) (the drt0
// column, at the zone's mean radius) is its first-order form: the same for
// a paraboloid, where z = h^2 / (2 R) exactly, and for an ellipsoid of
// b = -0.5 smaller by about b (1 + b) h^4 / (8 R^3) (0.0006 mm at the edge
// of a 200 mm f/4 mirror), as a moving-source tester reads it too.  With
// the source fixed at the paraxial centre of curvature, the zone's light
// comes back through the axis where the reflected ray crosses it: that
// crossing is the fixed-source reading the knife finds, and for a
// paraboloid it is h^2 / R + h^4 / (2 R^3).  Halving it, the usual
// first-order rule, leaves h^4 / (4 R^3) on the moving-source reading.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "reduction/fixed_source.h"
#include "reduction/reduction.h"
#include "traced_mirror.h"

namespace knifeedge {
namespace {

using Wide = long double;

using testing::trace_zone;
using Traced = testing::TracedZone;

Traced trace(Wide h, Wide r, Wide b) { return trace_zone(h, r, b); }

struct Mirror {
    std::string name;
    float diameter_mm, focal_length_mm;
    float target_conic;  // what the program is told
    Wide glass_conic;    // what the glass is
    std::vector<float> outer_radii_mm;
};

// The mean radius of each zone, as the reduction forms it.
std::vector<Wide> mean_radii(const Mirror& m) {
    std::vector<Wide> h;
    for (std::size_t i = 0; i < m.outer_radii_mm.size(); ++i)
        h.push_back(static_cast<float>((Wide{m.outer_radii_mm[i]} + (i == 0 ? 0.0f : m.outer_radii_mm[i - 1])) / 2));
    return h;
}

knifeedge::Run typed_session(const Mirror& m, const std::vector<Wide>& readings) {
    knifeedge::Run run;
    run.mirror = {m.diameter_mm, m.focal_length_mm, static_cast<float>(m.outer_radii_mm.size()), m.target_conic};
    for (std::size_t i = 0; i < m.outer_radii_mm.size(); ++i) {
        run.zones.outer_radius[i + 1] = m.outer_radii_mm[i];
        run.zones.reading[i + 1] = static_cast<float>(readings[i]);
    }
    run.values.waves_per_mm = waves_per_mm_5600;
    run.values.vertical_magnification = 1;
    return run;
}

// The largest difference of two sets of readings once the first zone's
// difference, a shift of the bench's zero, is taken off.
Wide largest_difference_but_a_shift(const std::vector<Wide>& a, const std::vector<Wide>& b) {
    Wide largest = 0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::fabs((a[i] - b[i]) - (a[0] - b[0])));
    return largest;
}

TEST(FixedSourceReading, OfAParaboloidIsHSquaredOverRPlusHalfTheQuarticTerm) {
    const Wide r = 2 * 310 * 5.6L;  // a 310 mm f/5.6 mirror
    for (const Wide h : {10.0L, 50.0L, 100.0L, 145.0L, 155.0L}) {
        const Wide closed_form = h * h / r + h * h * h * h / (2 * r * r * r);
        EXPECT_NEAR(trace(h, r, -1).fixed_mm, closed_form, 1e-5L) << h;
        EXPECT_NEAR(trace(h, r, -1).moving_mm, h * h / (2 * r), 1e-5L) << h;
        EXPECT_NEAR(*ideal_fixed_source_reading_mm(h, r, -1), closed_form, 1e-9L) << h;
        EXPECT_NEAR(*ideal_moving_source_reading_mm(h, r, -1), h * h / (2 * r), 1e-12L) << h;
    }
    // The first-order halving drops h^4 / (4 R^3): 0.0025 mm at 145 mm.
    EXPECT_GT(trace(145, r, -1).fixed_mm / 2 - 145.0L * 145 / (2 * r), 0.0024L);
}

TEST(FixedSourceReading, IdealReadingsOfTheProgramAgreeWithTheTrace) {
    for (const Wide b : {-1.0L, -0.5L, -2.0L, -0.2L, 0.0L}) {
        for (const Wide h : {5.0L, 40.0L, 95.0L}) {
            const Traced t = trace(h, 1600, b);
            EXPECT_NEAR(*ideal_fixed_source_reading_mm(h, 1600, b), t.fixed_mm, 1e-7L) << b << " " << h;
            EXPECT_NEAR(*ideal_moving_source_reading_mm(h, 1600, b), t.moving_mm, 1e-7L) << b << " " << h;
            EXPECT_NEAR(*moving_source_reading_mm(t.fixed_mm, h, 1600, b), t.moving_mm, 1e-7L) << b << " " << h;
        }
    }
}

// Fixed-source readings of each mirror, traced over its glass, with the
// bench's zero anywhere, typed into a session that aims at the target
// conic: converted, they are the moving-source readings of the same zones,
// up to one shift; the halving alone is not, on these fast mirrors.
TEST(FixedSourceReading, ConvertsBackToTheMovingSourceReadingsOfTheSameZones) {
    const std::vector<float> radii_200 = {30, 50, 66, 80, 92, 100};
    const std::vector<Mirror> mirrors = {
        {"200 mm f/4 paraboloid", 200, 800, -1, -1, radii_200},
        {"200 mm f/4 ellipsoid", 200, 800, -0.5f, -0.5L, radii_200},
        {"150 mm f/3 paraboloid", 150, 450, -1, -1, {25, 40, 52, 63, 75}},
        {"310 mm f/5.6 paraboloid", 310, 1736, -1, -1, {45, 75, 100, 120, 138, 155}},
        {"200 mm f/4 paraboloid of b = -0.9 (under-corrected)", 200, 800, -1, -0.9L, radii_200},
        {"200 mm f/4 ellipsoid of b = -0.4", 200, 800, -0.5f, -0.4L, radii_200},
        {"200 mm f/4 sphere tested as a paraboloid", 200, 800, -1, 0, radii_200},
    };
    for (const Mirror& m : mirrors) {
        const Wide r = 2 * Wide{m.focal_length_mm};
        for (const Wide zero_mm : {0.0L, 12.345L, -3.5L}) {
            std::vector<Wide> typed, moving;
            for (const Wide h : mean_radii(m)) {
                const Traced t = trace(h, r, m.glass_conic);
                typed.push_back(t.fixed_mm + zero_mm);
                moving.push_back(t.moving_mm);
            }
            knifeedge::Run run = typed_session(m, typed);
            run.source = LightSource::fixed;
            convert_fixed_source_readings(run);
            std::vector<Wide> converted, halved;
            for (std::size_t i = 0; i < typed.size(); ++i) {
                converted.push_back(run.zones.reading[i + 1]);
                halved.push_back(static_cast<float>(typed[i]) / 2.0L);
            }
            const std::string what = m.name + ", zero at " + std::to_string(static_cast<double>(zero_mm));
            EXPECT_LT(largest_difference_but_a_shift(converted, moving), 0.0005L) << what;
            if (m.glass_conic == m.target_conic) {
                // An ideal mirror: the shift is half the bench's zero.
                EXPECT_NEAR(converted[0] - moving[0], zero_mm / 2, 2e-6L) << what;
                EXPECT_GT(largest_difference_but_a_shift(halved, moving), 0.0005L) << what;
            }
        }
    }
}

TEST(FixedSourceReading, ConversionChangesOnlyTheReadings) {
    const Mirror m{"200 mm f/4", 200, 800, -1, -1, {30, 60, 100}};
    knifeedge::Run run = typed_session(m, {0.1L, 0.9L, 3.0L});
    run.zones.reading[4] = 7;  // not a zone of this mirror
    knifeedge::Run before = run;
    convert_fixed_source_readings(run);
    EXPECT_EQ(run.zones.reading[4], 7);
    EXPECT_EQ(run.mirror.conic_constant, before.mirror.conic_constant);
    EXPECT_EQ(run.zones.outer_radius, before.zones.outer_radius);
    EXPECT_EQ(run.zones.mean_radius, before.zones.mean_radius);  // the reduction has not run on the run itself
    EXPECT_NE(run.zones.reading[3], before.zones.reading[3]);
}

// An oblate ellipsoid of b = 100000 has no point at these radii: the
// readings are halved, and no reading becomes a NaN or an infinity, whatever
// is typed.
TEST(FixedSourceReading, ZonesBeyondTheConicAreHalvedAndNothingIsNotFinite) {
    knifeedge::Run run = typed_session({"", 200, 800, 1e5f, 1e5L, {30, 60, 100}}, {0.5L, 1.0L, 3.0L});
    convert_fixed_source_readings(run);
    EXPECT_EQ(run.zones.reading[1], 0.25f);
    EXPECT_EQ(run.zones.reading[2], 0.5f);
    EXPECT_EQ(run.zones.reading[3], 1.5f);
    for (const float wild : {3e38f, -3e38f, 1e-40f, 0.0f}) {
        for (const float conic : {-1.0f, -1e30f, 1e30f, 0.0f}) {
            knifeedge::Run w = typed_session({"", 50, 50, conic, conic, {0, 25, 1e30f}}, {wild, -wild, wild});
            convert_fixed_source_readings(w);
            for (int i = 1; i <= 3; ++i) EXPECT_TRUE(std::isfinite(w.zones.reading[i])) << wild << " " << conic;
            run_reduction(w);
        }
    }
}

}  // namespace
}  // namespace knifeedge
