// Readings from simulated phone pictures against the mirror's own readings:
// five mirrors, fifteen knife positions each, without and with a Couder
// mask, every picture spoilt as a phone spoils it (blur, vignetting, dust,
// photon noise at 8 bits, JPEG at quality 75), the disc 10 % off the
// picture's centre and the knife turned 5 degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "imaging/series_reading.h"
#include "imaging/phone_camera.h"
#include "imaging/shadowgram_model.h"

namespace knifeedge::imaging {
namespace {

struct Case {
    const char* name;
    test::Mirror mirror;
    double disc_diameter_px;
};

// The slope of the ray's landing point against the knife offset at the
// radius r, for choosing a slit whose shadow changes over a few positions.
double landing_per_mm(const test::Mirror& m, double r) {
    return (m.ray_at_knife(r, 0.01) - m.ray_at_knife(r, -0.01)) / 0.02;
}

struct Outcome {
    std::vector<double> errors_mm;
    int covered = 0, zones = 0;
    std::vector<double> by_zone_fraction;  // the zone's mean radius over the mirror's
};

// Renders, spoils and reads one series; adds each zone's error to `out`.
void read_one_series(const Case& c, bool masked, Outcome& out) {
    test::Mirror m = c.mirror;
    const double span_low = -1, span_high = m.semi_diameter() * m.semi_diameter() / m.radius_of_curvature() * 1.5 + 1;
    // Provisional nulls with a wide slit, to lay out the positions.
    m.slit_mm = 0.05;
    std::vector<double> nulls;
    for (int k = 1; k <= m.zones; ++k) nulls.push_back(test::zone_null(m, k, span_low, span_high));
    const double lowest = *std::min_element(nulls.begin(), nulls.end());
    const double highest = *std::max_element(nulls.begin(), nulls.end());
    const double spacing = (highest - lowest) / 10;
    const double outer_mid = 0.5 * (m.zone_outer(m.zones) + m.zone_outer(m.zones - 1));
    m.slit_mm = std::abs(landing_per_mm(m, outer_mid)) * 6 * spacing;
    for (int k = 1; k <= m.zones; ++k) nulls[static_cast<std::size_t>(k - 1)] = test::zone_null(m, k, span_low, span_high);

    test::Camera camera;
    camera.radius_px = c.disc_diameter_px / 2;
    camera.width_px = static_cast<int>(c.disc_diameter_px * 1.5);
    camera.height_px = static_cast<int>(c.disc_diameter_px * 1.4);
    camera.centre_x_px = camera.width_px * 0.6;
    camera.centre_y_px = camera.height_px * 0.5 - camera.height_px * 0.05;
    camera.cut_angle_rad = 5 * std::numbers::pi / 180;
    camera.mask = masked;
    const auto specks = test::dust_specks(camera.width_px, camera.height_px, 20, 11);

    // A micrometer's zero is anywhere: the positions read 10 mm at d = 0.
    constexpr double micrometer_zero_mm = 10;
    std::vector<GreyImage> images;
    std::vector<double> knife_mm;
    for (int i = 0; i < 15; ++i) {
        const double d = lowest + (i - 2) * spacing;
        images.push_back(test::as_a_phone_takes_it(test::render(m, camera, d), specks, 100 + i));
        knife_mm.push_back(d + micrometer_zero_mm);
    }
    std::vector<SeriesPicture> pictures;
    for (std::size_t i = 0; i < images.size(); ++i) pictures.push_back({&images[i], knife_mm[i]});
    SeriesSetup setup;
    setup.diameter_mm = m.diameter_mm;
    setup.zone_outer_mm = m.zone_outers();
    SeriesError error;
    const auto reading = read_series(pictures, setup, error);
    ASSERT_TRUE(reading) << c.name << ": picture " << error.picture << ": " << error.why;
    EXPECT_EQ(reading->masked, masked) << c.name;
    EXPECT_NEAR(reading->cut_angle_rad, camera.cut_angle_rad, 1.0 * std::numbers::pi / 180) << c.name;
    double sum2 = 0;
    for (const ZoneReading& zone : reading->zones) {
        ASSERT_TRUE(zone.fit.bracketed) << c.name << " zone " << zone.zone << ": " << zone.message;
        const double truth = nulls[static_cast<std::size_t>(zone.zone - 1)] + micrometer_zero_mm;
        const double e = zone.fit.reading_mm - truth;
        sum2 += e * e;
        out.errors_mm.push_back(e);
        out.by_zone_fraction.push_back(0.5 * (zone.radii.inner_mm + zone.radii.outer_mm) / m.semi_diameter());
        ++out.zones;
        if (std::abs(e) <= zone.fit.standard_error_mm) ++out.covered;
        std::printf("  %-22s %s zone %2d: %9.4f mm  true %9.4f  error %+8.4f  SE %7.4f  (%d points)\n", c.name,
                    masked ? "mask   " : "virtual", zone.zone, zone.fit.reading_mm, truth, e, zone.fit.standard_error_mm,
                    zone.fit.fitted_points);
    }
    std::printf("  %-22s %s: RMS error %.4f mm over %zu zones\n", c.name, masked ? "mask   " : "virtual",
                std::sqrt(sum2 / static_cast<double>(reading->zones.size())), reading->zones.size());
}

const std::vector<Case>& mirrors() {
    static const std::vector<Case> cases = {
        {"150 mm f/8 K-1.0", {150, 1200, -1.0, 4, 0, 0}, 300},
        {"200 mm f/6 K-0.9", {200, 1200, -0.9, 6, 0, 0}, 380},
        {"250 mm f/5 K-1.1 edge", {250, 1250, -1.1, 8, 0.0001, 0}, 450},
        {"300 mm f/4.5 K-0.7", {300, 1350, -0.7, 10, 0, 0}, 520},
        {"400 mm f/3.5 K-1.0", {400, 1400, -1.0, 7, 0, 0}, 600},
    };
    return cases;
}

struct Figures {
    double rms_mm = 0;
    int covered = 0, zones = 0;
};

// The five series read once a kind, their figures printed.
Figures figures(bool masked) {
    Outcome outcome;
    for (const Case& c : mirrors()) read_one_series(c, masked, outcome);
    double sum2 = 0;
    for (const double e : outcome.errors_mm) sum2 += e * e;
    Figures f;
    f.rms_mm = std::sqrt(sum2 / static_cast<double>(outcome.errors_mm.size()));
    f.covered = outcome.covered;
    f.zones = outcome.zones;
    // The mean error of the inner and outer halves of the zones.
    double inner = 0, outer = 0;
    int inner_count = 0, outer_count = 0;
    for (std::size_t i = 0; i < outcome.errors_mm.size(); ++i)
        if (outcome.by_zone_fraction[i] < 0.5) {
            inner += outcome.errors_mm[i];
            ++inner_count;
        } else {
            outer += outcome.errors_mm[i];
            ++outer_count;
        }
    std::printf("%s, geometric model: RMS error %.4f mm over %d zones; mean error %+.4f mm inside half the radius, "
                "%+.4f mm outside; the SE covers the error in %.0f %% of zones\n",
                masked ? "Couder mask" : "virtual windows", f.rms_mm, outcome.zones, inner / std::max(1, inner_count),
                outer / std::max(1, outer_count), 100.0 * f.covered / std::max(1, f.zones));
    return f;
}

// Both kinds of window: the error within 5 micrometres, every disc found
// and every zone bracketed (the checks inside read_one_series), and the
// standard errors, counted over every zone of the ten series, holding the
// true error about as often as a standard error should (68 % for a normal
// error).
TEST(SeriesAccuracy, PhonePicturesWithinFiveMicrometresAndStandardErrorsThatCoverTheErrors) {
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers one series of each kind, for the memory's sake:
    // the figures need all ten, in the optimised build.
    Outcome one;
    read_one_series(mirrors()[0], false, one);
    read_one_series(mirrors()[0], true, one);
    GTEST_SKIP() << "the figures are checked in the optimised build";
#endif
    const Figures open = figures(false);
    EXPECT_LE(open.rms_mm, 0.005);
    const Figures masked = figures(true);
    EXPECT_LE(masked.rms_mm, 0.005);
    const double coverage = static_cast<double>(open.covered + masked.covered) / (open.zones + masked.zones);
    std::printf("over all %d zones the SE covers the error in %.0f %% of zones\n", open.zones + masked.zones,
                100 * coverage);
    EXPECT_GE(coverage, 0.55);
    EXPECT_LE(coverage, 0.80);
}

}  // namespace
}  // namespace knifeedge::imaging
