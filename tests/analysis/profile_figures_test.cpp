// The profile's figures against answers worked by hand: a two-zone polygon
// whose integrals are done in the comment, readings that give a flat
// profile, and the Strehl ratio and verdicts that follow from the RMS.
#include "analysis/profile_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "reduction/reduction.h"

namespace knifeedge::analysis {
namespace {

knifeedge::Run two_zone_heights(float magnification) {
    knifeedge::Run run;
    run.mirror = {200, 1000, 2, -1};
    run.mirror.zone_count = 2;
    run.zones.outer_radius[1] = 50;
    run.zones.outer_radius[2] = 100;
    run.zones.height[1] = -magnification;  // -1 wave on the glass
    run.zones.height[2] = 0;
    run.values.vertical_magnification = magnification;
    return run;
}

TEST(ProfileFigures, TheTwoZonePolygonWorkedByHand) {
    // In units of 50 mm (the figures do not change with the scale of r):
    // surface h = -r on [0, 1] and h = r - 2 on [1, 2].  With weight r dr:
    //   area     = int_0^2 r dr = 2
    //   int h r  = int_0^1 -r^2 + int_1^2 (r^2 - 2r) = -1/3 - 2/3 = -1
    //   int h^2 r = int_0^1 r^3 + int_1^2 (r - 2)^2 r = 1/4 + 5/12 = 2/3
    //   mean h = -1/2, mean h^2 = 1/3, variance 1/12.
    //   r^2: mean int r^3 / 2 = 2, mean r^4 = int r^5 / 2 = 16/3, variance 4/3.
    //   int h r^3 = int_0^1 -r^4 + int_1^2 (r^4 - 2 r^3) = -1/5 - 13/10 = -3/2,
    //   so mean h r^2 = -3/4 and the covariance of h and r^2 is -3/4 + 1 = 1/4.
    //   Less the best r^2 term: 1/12 - (1/4)^2 / (4/3) = 7/192.
    // The wavefront is twice the surface: RMS 2 sqrt(1/12) = 1/sqrt(3)
    // against the sphere, 2 sqrt(7/192) = sqrt(7/48) at best focus.
    for (float magnification : {1.0f, 8.0f, -2.0f}) {
        const ProfileFigures f = profile_figures(profile_of(two_zone_heights(magnification)));
        const double sphere = 1 / std::sqrt(3.0), focus = std::sqrt(7.0 / 48);
        EXPECT_NEAR(f.rms_wavefront_waves, sphere, 1e-9 * sphere) << magnification;
        EXPECT_NEAR(f.rms_best_focus_waves, focus, 1e-9 * focus) << magnification;
        const double phase = 2 * std::numbers::pi * focus;
        EXPECT_NEAR(f.strehl, std::exp(-phase * phase), 1e-9);
        EXPECT_NEAR(f.strehl_marechal, 1 - phase * phase, 1e-9);
        EXPECT_DOUBLE_EQ(f.pv_wavefront_waves, 2.0);
        EXPECT_FALSE(f.rayleigh);
        EXPECT_FALSE(f.marechal);
    }
}

TEST(ProfileFigures, AConeWorkedByHand) {
    // One zone, h = r on [0, 1], with weight r dr (area 1/2): mean h = 2/3,
    // mean h^2 = 1/2, so RMS of
    // the wavefront 2 sqrt(1/2 - 4/9) = 2 / sqrt(18); and mean r^2 = 1/2,
    // mean r^4 = 1/3, mean h r^2 = 2/5: covariance 2/5 - 1/3 = 1/15,
    // variance of r^2 1/12, residual 1/18 - (1/15)^2 x 12 = 1/450.
    Profile p{{0, 1}, {0, 1}};
    const ProfileFigures f = profile_figures(p);
    EXPECT_NEAR(f.rms_wavefront_waves, 2 / std::sqrt(18.0), 1e-12);
    EXPECT_NEAR(f.rms_best_focus_waves, 2 / std::sqrt(450.0), 1e-12);
}

TEST(ProfileFigures, ReadingsOnTheConicGiveNoErrorAndStrehlOne) {
    // Readings equal to drt1, and the same shifted by a constant, leave
    // every corrected error 0 (up to the single's rounding of the shift).
    for (float shift : {0.0f, 0.25f, -1.5f}) {
        knifeedge::Run run;
        run.mirror = {150, 1200, 5, -1};
        const float radii[] = {17.31f, 33.47f, 48.09f, 61.83f, 75};
        for (int z = 1; z <= 5; ++z) run.zones.outer_radius[z] = radii[z - 1];
        run.values.waves_per_mm = 1785.714f;
        run.values.vertical_magnification = 1;
        run_reduction(run);
        for (int z = 1; z <= 5; ++z) run.zones.reading[z] = run.zones.drt1[z] + shift;
        run_reduction(run);
        const ProfileFigures f = profile_figures(profile_of(run));
        EXPECT_NEAR(f.rms_wavefront_waves, 0, 1e-4) << shift;
        EXPECT_NEAR(f.rms_best_focus_waves, 0, 1e-4) << shift;
        EXPECT_NEAR(f.strehl, 1, 1e-6) << shift;
        EXPECT_TRUE(f.rayleigh);
        EXPECT_TRUE(f.marechal);
        if (shift == 0) {
            EXPECT_EQ(f.rms_wavefront_waves, 0);
            EXPECT_EQ(f.strehl, 1);
        }
    }
}

TEST(ProfileFigures, VerdictsStandAtTheirLimits) {
    // A cone h = a r over [0, 1]: P-V wavefront 2a, best-focus RMS 2a/sqrt(450).
    const double at_rayleigh = 0.125;
    EXPECT_TRUE(profile_figures({{0, 1}, {0, at_rayleigh}}).rayleigh);
    EXPECT_FALSE(profile_figures({{0, 1}, {0, at_rayleigh * 1.001}}).rayleigh);
    const double at_marechal = std::sqrt(450.0) / 2 / 14;
    EXPECT_TRUE(profile_figures({{0, 1}, {0, at_marechal * 0.999}}).marechal);
    EXPECT_FALSE(profile_figures({{0, 1}, {0, at_marechal * 1.001}}).marechal);
}

}  // namespace
}  // namespace knifeedge::analysis
