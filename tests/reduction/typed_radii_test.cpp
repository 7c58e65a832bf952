// Mirrors with typed radii of two decimals, whose mean radii squared are not
// exact in single precision: every stored column of the reduction is, bit
// for bit, the formula carried in long double and rounded once.  Squaring
// the mean radius as a float first changes a stored drt0 on these mirrors,
// and on one of them a cell of the table (zone 4: 0.237, not 0.236).
// Squaring the radius of curvature as a float changes kn on a mirror whose
// focal length has an odd part above 4096 (R = 2F then needs more than 12
// significant bits, its square more than 24): F = 4097 mm or 5001 mm.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "mirror_fixture.h"
#include "reduction/reduction.h"

namespace knifeedge {
namespace {

using L = long double;

struct Reference {
    std::vector<float> mean, width, drt0, drt1, observed, kn, corrected, slope, dh, height;
    float correction = 0;
};

float single(L v) { return static_cast<float>(v); }

// The reduction written out formula by formula in long double; every named
// value stored as a float.  `square_in_float` squares the mean radius in
// single precision instead, and `radius_square_in_float` the radius of
// curvature: the faults these mirrors show.
Reference reduce(const test::TypedMirror& m, bool square_in_float = false, bool radius_square_in_float = false) {
    const std::size_t n = m.outer_radii.size();
    Reference r;
    for (auto* column : {&r.mean, &r.width, &r.drt0, &r.drt1, &r.observed, &r.kn, &r.corrected, &r.slope, &r.dh,
                         &r.height})
        column->assign(n + 1, 0.0f);
    const float radius = single(2.0f * L{m.focal_length});
    const auto& outer = m.outer_radii;
    r.width[1] = outer[0];
    r.mean[1] = single(L{outer[0]} / 2);
    for (std::size_t i = 2; i <= n; ++i) {
        r.width[i] = single(L{outer[i - 1]} - outer[i - 2]);
        r.mean[i] = single((L{outer[i - 1]} + outer[i - 2]) / 2);
    }
    float weighted = 0, weights = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        const L square = square_in_float ? L{r.mean[i] * r.mean[i]} : L{r.mean[i]} * r.mean[i];
        r.drt0[i] = single(-L{m.conic_constant} * square / (2 * L{radius}));
        r.drt1[i] = single(L{r.drt0[i]} - r.drt0[1]);
        const float reading = i <= m.readings.size() ? m.readings[i - 1] : 0.0f;
        r.observed[i] = single(L{r.drt1[i]} - reading);
        const L radius_square = radius_square_in_float ? L{radius * radius} : L{radius} * radius;
        r.kn[i] = single(L{r.mean[i]} / radius_square * test::typed_waves_per_mm * m.magnification);
        weighted = single(L{r.observed[i]} * r.kn[i] * r.width[i] + weighted);
        weights = single(L{r.kn[i]} * r.width[i] + weights);
    }
    r.correction = single(-L{weighted} / weights);
    float edge = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        r.corrected[i] = single(L{r.observed[i]} + r.correction);
        r.slope[i] = single(L{r.corrected[i]} * r.kn[i]);
        r.dh[i] = single(L{r.slope[i]} * r.width[i]);
        edge = single(L{r.dh[i]} + edge);
        r.height[i] = edge;
    }
    return r;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// The three-decimal figure the table prints.
float shown(float v) { return static_cast<float>(std::floor(v * 1000.0L + 0.5L) / 1000); }

const std::vector<test::TypedMirror> mirrors = {
    // D = 66, F = 396, nine zones, paraboloid, Y = 10.
    {396, -1, {8, 13.23f, 17.74f, 20.97f, 23.62f, 25.26f, 29.34f, 31.34f, 33},
     {0, 0.0337f, 0.0852f, 0.1281f, 0.1672f, 0.1975f, 0.2661f, 0.3043f, 0.3381f}, 10},
    // A 150 mm f/8 ellipsoid, five zones.
    {1200, -0.85f, {17.31f, 33.47f, 48.09f, 61.83f, 75}, {0.0213f, 0.1309f, 0.3117f, 0.5561f, 0.7977f}, 4},
    // A 305 mm f/4.5 hyperboloid, seven zones.
    {1372.5f, -1.21f, {30.48f, 57.15f, 81.28f, 101.6f, 120.65f, 137.16f, 152.4f},
     {0.04f, 0.2157f, 0.4871f, 0.7892f, 1.1013f, 1.4228f, 1.7302f}, 2.5f},
    // A 400 mm f/10.24 paraboloid: F = 4097 mm, R = 8194 mm, R^2 = 67141636
    // (26 significant bits).
    {4097, -1, {60.5f, 105.3f, 136.2f, 161.4f, 183.1f, 200}, {0.0022f, 0.0091f, 0.0193f, 0.0305f, 0.0428f, 0.0551f}, 20},
    // A 500 mm f/10 paraboloid, F = 5001 mm (odd part 5001).
    {5001, -1, {70.71f, 122.47f, 158.11f, 187.08f, 212.13f, 234.52f, 250},
     {0.0025f, 0.0099f, 0.0201f, 0.0323f, 0.0452f, 0.0575f, 0.0701f}, 10},
};
constexpr std::size_t first_long_mirror = 3;

TEST(TypedRadii, EveryStoredColumnIsTheLongDoubleFormula) {
    for (std::size_t k = 0; k < mirrors.size(); ++k) {
        SCOPED_TRACE("mirror " + std::to_string(k + 1));
        const auto& m = mirrors[k];
        knifeedge::Run run = test::typed_run(m);
        run_reduction(run);
        const Reference ref = reduce(m);
        const ZoneTable& t = run.zones;
        EXPECT_EQ(bits(run.summary.correction), bits(ref.correction));
        for (std::size_t i = 1; i <= m.outer_radii.size(); ++i) {
            SCOPED_TRACE("zone " + std::to_string(i));
            EXPECT_EQ(bits(t.mean_radius[i]), bits(ref.mean[i]));
            EXPECT_EQ(bits(t.zone_width[i]), bits(ref.width[i]));
            EXPECT_EQ(bits(t.drt0[i]), bits(ref.drt0[i]));
            EXPECT_EQ(bits(t.drt1[i]), bits(ref.drt1[i]));
            EXPECT_EQ(bits(t.observed_error[i]), bits(ref.observed[i]));
            EXPECT_EQ(bits(t.kn[i]), bits(ref.kn[i]));
            EXPECT_EQ(bits(t.corrected_error[i]), bits(ref.corrected[i]));
            EXPECT_EQ(bits(t.slope[i]), bits(ref.slope[i]));
            EXPECT_EQ(bits(t.dh[i]), bits(ref.dh[i]));
            EXPECT_EQ(bits(t.height[i]), bits(ref.height[i]));
        }
    }
}

TEST(TypedRadii, ASquareInSinglePrecisionWouldChangeStoredReadings) {
    // The contrast that makes the test above worth having: on each of these
    // mirrors a float square gives another drt0 in some zone.
    for (std::size_t k = 0; k < first_long_mirror; ++k) {
        const Reference wide = reduce(mirrors[k]);
        const Reference narrow = reduce(mirrors[k], true);
        int differences = 0;
        for (std::size_t i = 1; i < wide.drt0.size(); ++i) differences += bits(wide.drt0[i]) != bits(narrow.drt0[i]);
        EXPECT_GT(differences, 0) << "mirror " << k + 1;
    }
}

TEST(TypedRadii, ARadiusSquaredInSinglePrecisionWouldChangeKn) {
    // R^2 of these mirrors is not a single; rounded to one it gives another
    // kn in some zone, and the table above would catch that.
    for (std::size_t k = first_long_mirror; k < mirrors.size(); ++k) {
        const float radius = 2.0f * mirrors[k].focal_length;
        EXPECT_NE(L{radius * radius}, L{radius} * radius) << "mirror " << k + 1;
        const Reference wide = reduce(mirrors[k]);
        const Reference narrow = reduce(mirrors[k], false, true);
        int differences = 0;
        for (std::size_t i = 1; i < wide.kn.size(); ++i) differences += bits(wide.kn[i]) != bits(narrow.kn[i]);
        EXPECT_GT(differences, 0) << "mirror " << k + 1;
    }
}

TEST(TypedRadii, TheTableShowsDrt0OfZoneFourAs0237) {
    // Mean radius (17.74 + 20.97) / 2 = 19.355; 19.355^2 / (4 x 396) =
    // 0.23650..., just above the half: 0.237.  A float square lands below it.
    knifeedge::Run run = test::typed_run(mirrors[0]);
    run_reduction(run);
    EXPECT_EQ(shown(run.zones.drt0[4]), 0.237f);
    EXPECT_EQ(shown(reduce(mirrors[0], true).drt0[4]), 0.236f);
}

}  // namespace
}  // namespace knifeedge
