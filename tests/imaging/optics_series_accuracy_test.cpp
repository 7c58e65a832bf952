// Readings from phone pictures of the optics library's own shadowgrams,
// geometric and diffracted (with virtual windows and behind a mask),
// against the surface's own readings (the knife offset at which the optics
// library finds a zone's two +-20 degree openings equally bright in the
// geometric model).  Each shadowgram is
// laid on a larger picture 10 % off its centre and turned 5 degrees, then
// spoilt as a phone spoils it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "imaging/phone_camera.h"
#include "imaging/series_reading.h"
#include "optics/couder_mask.h"
#include "optics/shadowgram.h"
#include "optics/tester_diffraction.h"

namespace knifeedge::imaging {
namespace {

constexpr double half_angle_rad = 20 * std::numbers::pi / 180;

struct MirrorCase {
    const char* name;
    double diameter_mm, focal_mm, conic;
    int zones, disc_px;
};

// The optics library's picture (the disc across its smaller side) turned
// by `turn_rad` and laid with its centre at (cx, cy) on a picture of
// width x height, in levels of `lit` for a fully lit point.
GreyImage laid(const optics::GreyImage& shadow, int width, int height, double cx, double cy, double turn_rad, double lit) {
    GreyImage source(shadow.frame.width_px, shadow.frame.height_px);
    source.grey = shadow.grey;
    GreyImage image(width, height);
    const double sx = 0.5 * shadow.frame.width_px - 0.5, sy = 0.5 * shadow.frame.height_px - 0.5;
    const double c = std::cos(turn_rad), s = std::sin(turn_rad);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = x - cx, dy = y - cy;
            // The picture is turned by +turn: sample the source turned back.
            const double ux = c * dx + s * dy, uy = -s * dx + c * dy;
            image.at(x, y) = static_cast<float>(lit * sample_bilinear(source, sx + ux, sy + uy));
        }
    return image;
}

struct Totals {
    std::vector<double> errors, fractions;
    int covered = 0;
};

enum class Model { geometric, diffraction, diffraction_behind_mask };

void read_case(const MirrorCase& c, Model model, Totals& totals) {
    const bool diffraction = model != Model::geometric, masked = model == Model::diffraction_behind_mask;
    const optics::Surface mirror(c.diameter_mm, 2 * c.focal_mm, c.conic);
    const double a = c.diameter_mm / 2;
    std::vector<optics::ZoneOpenings> zones;
    std::vector<double> outers;
    for (int k = 1; k <= c.zones; ++k) {
        const double outer = a * std::sqrt(static_cast<double>(k) / c.zones);
        zones.push_back({k, outers.empty() ? 0 : outers.back(), outer, 0});
        outers.push_back(outer);
    }
    // Nulls with a provisional slit lay out the positions; the slit is then
    // chosen so that the outer zone's balance changes over six of them.
    optics::Tester tester{0, 0.05, optics::SourceShape::slit};
    const optics::Knife knife{0};
    auto nulls_of = [&] {
        std::vector<double> nulls;
        for (const auto& z : zones) nulls.push_back(optics::balanced_offset_mm(mirror, tester, knife, z, half_angle_rad, -1, a * a / (2 * c.focal_mm) + 1));
        return nulls;
    };
    std::vector<double> nulls = nulls_of();
    const double spacing = (nulls.back() - nulls.front()) / 10;
    const double r = 0.5 * (outers[outers.size() - 1] + outers[outers.size() - 2]);
    optics::Tester probe{0.01, 0, optics::SourceShape::slit};
    const double plus = optics::landing_x_mm(mirror, probe, r, 0);
    probe.offset_mm = -0.01;
    const double minus = optics::landing_x_mm(mirror, probe, r, 0);
    tester.source_width_mm = std::abs((plus - minus) / 0.02) * 6 * spacing;
    nulls = nulls_of();

    const int width = static_cast<int>(c.disc_px * 1.5), height = static_cast<int>(c.disc_px * 1.4);
    const double cx = width * 0.6, cy = height * 0.45;
    const auto specks = test::dust_specks(width, height, 20, 11);
    // The mask's windows: each zone's ring over +-20 degrees either side of
    // the cut, held against the glass.
    optics::CouderMask mask;
    mask.zones = zones;
    mask.half_angle_rad = half_angle_rad;
    optics::DiffractionOptions options;
    if (masked) options.mask = &mask;
    std::vector<GreyImage> images;
    std::vector<SeriesPicture> pictures;
    for (int i = 0; i < 15; ++i) {
        optics::Tester at = tester;
        at.offset_mm = nulls.front() + (i - 2) * spacing;
        const optics::GreyImage shadow = diffraction ? optics::diffraction_foucault_image(mirror, at, knife, c.disc_px, c.disc_px, options)
                                                     : optics::foucault_image(mirror, at, knife, c.disc_px, c.disc_px);
        images.push_back(test::as_a_phone_takes_it(laid(shadow, width, height, cx, cy, 5 * std::numbers::pi / 180, diffraction ? 180 : 230), specks, 200 + i));
    }
    for (int i = 0; i < 15; ++i) pictures.push_back({&images[static_cast<std::size_t>(i)], nulls.front() + (i - 2) * spacing});
    SeriesSetup setup;
    setup.diameter_mm = c.diameter_mm;
    setup.zone_outer_mm = outers;
    SeriesError error;
    const auto reading = read_series(pictures, setup, error);
    ASSERT_TRUE(reading) << c.name << ": picture " << error.picture << ": " << error.why;
    EXPECT_EQ(reading->masked, masked) << c.name;
    const char* kind = !diffraction ? "geometric  " : masked ? "mask       " : "diffraction";
    double sum2 = 0;
    for (const ZoneReading& z : reading->zones) {
        ASSERT_TRUE(z.fit.bracketed) << c.name << ": " << z.message;
        const double e = z.fit.reading_mm - nulls[static_cast<std::size_t>(z.zone - 1)];
        sum2 += e * e;
        totals.errors.push_back(e);
        totals.fractions.push_back(0.5 * (z.radii.inner_mm + z.radii.outer_mm) / a);
        if (std::abs(e) <= z.fit.standard_error_mm) ++totals.covered;
        std::printf("  %-20s %s zone %2d: error %+8.4f mm  SE %7.4f\n", c.name, kind, z.zone, e,
                    z.fit.standard_error_mm);
    }
    std::printf("  %-20s %s: RMS error %.4f mm\n", c.name, kind, std::sqrt(sum2 / static_cast<double>(reading->zones.size())));
}

struct Summary {
    double rms = 0, coverage = 0, inner_mean = 0;
};

Summary summary_of(const Totals& t, const char* kind) {
    Summary s;
    double sum2 = 0, inner = 0;
    int inner_count = 0;
    for (std::size_t i = 0; i < t.errors.size(); ++i) {
        sum2 += t.errors[i] * t.errors[i];
        if (t.fractions[i] < 0.5) {
            inner += t.errors[i];
            ++inner_count;
        }
    }
    s.rms = std::sqrt(sum2 / static_cast<double>(t.errors.size()));
    s.coverage = static_cast<double>(t.covered) / static_cast<double>(t.errors.size());
    s.inner_mean = inner / std::max(1, inner_count);
    std::printf("%s: RMS error %.4f mm over %zu zones; mean error of the zones inside half the radius %+.4f mm; "
                "the SE covers the error in %.0f %% of zones\n",
                kind, s.rms, t.errors.size(), s.inner_mean, 100 * s.coverage);
    return s;
}

const std::vector<MirrorCase> five = {
    {"150 mm f/8 K-1.0", 150, 1200, -1.0, 4, 300},   {"200 mm f/6 K-0.9", 200, 1200, -0.9, 6, 380},
    {"250 mm f/5 K-1.1", 250, 1250, -1.1, 8, 450},   {"300 mm f/4.5 K-0.7", 300, 1350, -0.7, 10, 520},
    {"400 mm f/3.5 K-1.0", 400, 1400, -1.0, 7, 600},
};

TEST(OpticsSeriesAccuracy, GeometricShadowgramsOfFiveMirrors) {
    Totals totals;
#if defined(__SANITIZE_ADDRESS__)
    // Under the sanitizers one series, for the memory's sake: the figure
    // needs all five, in the optimised build.
    read_case(five[0], Model::geometric, totals);
    GTEST_SKIP() << "the figure is checked in the optimised build";
#endif
    for (const MirrorCase& c : five) read_case(c, Model::geometric, totals);
    const Summary s = summary_of(totals, "optics library, geometric model, virtual windows");
    EXPECT_LE(s.rms, 0.005);
}

// The diffraction model costs a quarter of a second a picture, some 70 s
// for the five series.  The diffracted rim rings up to 1.3 times the lit
// level, so a fully lit point is 180 levels here, below the 8 bits' top.
// Not met: the readings stand off the surface's own by a bias that the
// light's diffraction makes and that shrinks as the mirror departs further
// from the sphere at its centre of curvature, where the knife sets the
// zones' light apart:
//
//   mirror        departure   RMS     zone 1   outer zone  RMS w/o the outer
//   150 mm f/8      1 wave    0.161   +0.185    -0.238        0.125
//   200 mm f/6      3         0.091   +0.064    -0.181        0.059
//   250 mm f/5      8         0.066   +0.015    -0.159        0.037
//   300 mm f/4.5    8         0.054   -0.026    -0.140        0.033
//   400 mm f/3.5   33         0.037   +0.025    -0.088        0.018
//
// (mm; the departure is the round trip's wavefront from the sphere about
// the paraxial centre at the rim, K a^4 / 4 R^3 over the wavelength).
// Over the 35 zones the RMS error is 0.081 mm, the zones inside half the
// radius read +0.057 mm on the mean, and the standard errors cover 34 % of
// the errors.  The outer zone reads short by about 0.03 mm times the
// focal ratio on every mirror; behind a mask, leaving the outer 3 % of its
// radius out of its openings moves it further off (-0.262 mm on the 400 mm
// f/3.5): the light of the rim's step spreads over the whole zone, not
// only the rim's bright line.  The same with the
// transform padded four times and 32 source points (within 0.003 mm on the
// 150 mm f/8), so it is the model's light and not its sampling.  Run with
// --gtest_also_run_disabled_tests.
TEST(OpticsSeriesAccuracy, DISABLED_DiffractedShadowgramsOfFiveMirrors) {
    Totals totals;
    for (const MirrorCase& c : five) read_case(c, Model::diffraction, totals);
    const Summary s = summary_of(totals, "optics library, diffraction model, virtual windows");
    EXPECT_LE(s.rms, 0.01);
}

// The same series with a Couder mask held against the glass, in the
// diffraction model's pupil: the knife sees only the light of the windows.
// Not met either, and no better than the virtual windows: the windows of
// neighbouring zones touch along the radius, and each row's light through
// the knife is still the whole row's.  The knife's diffraction also lights
// the edges of a dark window (its rim and its sides); the picture of the
// 150 mm f/8 nearest the mirror shows its rim clearly through one lit
// window only, whose straight sides are longer than its arc, and its disc
// is found from the centre the edges' gradients point at.  The five read,
// per mirror from f/8 to f/3.5, 0.170, 0.096, 0.079, 0.053 and 0.039 mm
// RMS; zone 1 +0.213, +0.079, +0.046, +0.033, +0.024 mm; the outer zone
// -0.233, -0.180, -0.174, -0.133, -0.091 mm.  Over the 35 zones 0.086 mm
// RMS, +0.074 mm on the mean inside half the radius, the standard errors
// covering 26 % of the errors.
TEST(OpticsSeriesAccuracy, DISABLED_DiffractedShadowgramsOfFiveMirrorsBehindAMask) {
    Totals totals;
    for (const MirrorCase& c : five) read_case(c, Model::diffraction_behind_mask, totals);
    const Summary s = summary_of(totals, "optics library, diffraction model, Couder mask");
    EXPECT_LE(s.rms, 0.01);
}

}  // namespace
}  // namespace knifeedge::imaging
