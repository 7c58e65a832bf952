// Readings from phone pictures of the optics library's own shadowgrams,
// geometric and diffracted (with virtual windows and behind a mask),
// against the surface's own readings (the knife offset at which the optics
// library finds a zone's two +-20 degree openings equally bright in the
// geometric model), and against the nulls of the model's own clean
// pictures, which tell the light's part of an error from the reader's;
// without and with a flat picture (the knife withdrawn).
// Each shadowgram is laid on a larger picture 10 % off its centre and
// turned 5 degrees, then spoilt as a phone spoils it.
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

// The zone's two openings' mean light on the optics library's own clean
// picture: the pixels whose centres lie within the ring and within the
// half angle of the cut, left and right; (L - R) / (L + R).
double clean_balance(const optics::GreyImage& shadow, const optics::ZoneOpenings& zone) {
    double left = 0, right = 0;
    int n_left = 0, n_right = 0;
    const double tan_half = std::tan(half_angle_rad);
    for (int row = 0; row < shadow.frame.height_px; ++row)
        for (int column = 0; column < shadow.frame.width_px; ++column) {
            const double x = shadow.frame.x_mm(column), y = shadow.frame.y_mm(row);
            const double r2 = x * x + y * y;
            if (r2 < zone.inner_mm * zone.inner_mm || r2 > zone.outer_mm * zone.outer_mm) continue;
            if (std::abs(y) > tan_half * std::abs(x)) continue;
            if (x < 0) {
                left += shadow.at(column, row);
                ++n_left;
            } else {
                right += shadow.at(column, row);
                ++n_right;
            }
        }
    left /= std::max(1, n_left);
    right /= std::max(1, n_right);
    return (left - right) / (left + right);
}

// Where a balance sampled at `knife_mm` crosses zero: the cubic through the
// four samples about the first change of sign, solved by bisection.  NaN
// when the sign never changes.
double clean_null_mm(const std::vector<double>& knife_mm, const std::vector<double>& balance) {
    for (std::size_t i = 0; i + 1 < balance.size(); ++i) {
        if ((balance[i] > 0) == (balance[i + 1] > 0)) continue;
        const std::size_t first = std::min(i > 0 ? i - 1 : 0, balance.size() - 4);
        const auto value = [&](double x) {
            double sum = 0;
            for (std::size_t j = first; j < first + 4; ++j) {
                double term = balance[j];
                for (std::size_t m = first; m < first + 4; ++m)
                    if (m != j) term *= (x - knife_mm[m]) / (knife_mm[j] - knife_mm[m]);
                sum += term;
            }
            return sum;
        };
        double lo = knife_mm[i], hi = knife_mm[i + 1];
        const bool lo_positive = value(lo) > 0;
        for (int step = 0; step < 60; ++step) {
            const double mid = 0.5 * (lo + hi);
            if ((value(mid) > 0) == lo_positive)
                lo = mid;
            else
                hi = mid;
        }
        return 0.5 * (lo + hi);
    }
    return NAN;
}

struct Totals {
    std::vector<double> errors, fractions;
    // The nulls of the model's own pictures, before the phone spoils them,
    // against the surface's; and the readings against those nulls.
    std::vector<double> own_offsets, from_own;
    // The same less each mirror's mean: readings have an arbitrary zero,
    // and the reduction takes away a shift common to every zone.
    std::vector<double> from_own_shifted;
    int covered = 0, covered_own = 0;
};

enum class Model { geometric, diffraction, diffraction_behind_mask };

// With a flat picture (the knife withdrawn) or without.
enum class Flat { none, taken };

void read_case(const MirrorCase& c, Model model, Totals& totals, Flat flat = Flat::none) {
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
    std::vector<double> knife_mm;
    std::vector<std::vector<double>> balances(zones.size());
    for (int i = 0; i < 15; ++i) {
        optics::Tester at = tester;
        at.offset_mm = nulls.front() + (i - 2) * spacing;
        const optics::GreyImage shadow = diffraction ? optics::diffraction_foucault_image(mirror, at, knife, c.disc_px, c.disc_px, options)
                                                     : optics::foucault_image(mirror, at, knife, c.disc_px, c.disc_px);
        knife_mm.push_back(at.offset_mm);
        for (std::size_t z = 0; z < zones.size(); ++z) balances[z].push_back(clean_balance(shadow, zones[z]));
        images.push_back(test::as_a_phone_takes_it(laid(shadow, width, height, cx, cy, 5 * std::numbers::pi / 180, diffraction ? 180 : 230), specks, 200 + i));
    }
    for (int i = 0; i < 15; ++i) pictures.push_back({&images[static_cast<std::size_t>(i)], nulls.front() + (i - 2) * spacing});
    SeriesSetup setup;
    setup.diameter_mm = c.diameter_mm;
    setup.zone_outer_mm = outers;
    GreyImage flat_image;
    if (flat == Flat::taken) {
        optics::Tester at = tester;
        at.offset_mm = nulls.front() + 5 * spacing;
        const optics::Knife withdrawn{-1e6};
        const optics::GreyImage shadow = diffraction ? optics::diffraction_foucault_image(mirror, at, withdrawn, c.disc_px, c.disc_px, options)
                                                     : optics::foucault_image(mirror, at, withdrawn, c.disc_px, c.disc_px);
        flat_image = test::as_a_phone_takes_it(laid(shadow, width, height, cx, cy, 5 * std::numbers::pi / 180, diffraction ? 180 : 230), specks, 199);
        setup.flat = &flat_image;
    }
    SeriesError error;
    const auto reading = read_series(pictures, setup, error);
    ASSERT_TRUE(reading) << c.name << ": picture " << error.picture << ": " << error.why;
    EXPECT_EQ(reading->masked, masked) << c.name;
    const char* kind = !diffraction ? (flat == Flat::taken ? "geometric, flat  " : "geometric        ")
                       : masked     ? (flat == Flat::taken ? "mask, flat       " : "mask             ")
                                    : (flat == Flat::taken ? "diffraction, flat" : "diffraction      ");
    double sum2 = 0;
    for (const ZoneReading& z : reading->zones) {
        ASSERT_TRUE(z.fit.bracketed) << c.name << ": " << z.message;
        const double e = z.fit.reading_mm - nulls[static_cast<std::size_t>(z.zone - 1)];
        const double own = clean_null_mm(knife_mm, balances[static_cast<std::size_t>(z.zone - 1)]);
        sum2 += e * e;
        totals.errors.push_back(e);
        totals.fractions.push_back(0.5 * (z.radii.inner_mm + z.radii.outer_mm) / a);
        if (std::abs(e) <= z.fit.standard_error_mm) ++totals.covered;
        totals.own_offsets.push_back(own - nulls[static_cast<std::size_t>(z.zone - 1)]);
        totals.from_own.push_back(z.fit.reading_mm - own);
        if (std::abs(z.fit.reading_mm - own) <= z.fit.standard_error_mm) ++totals.covered_own;
        std::printf("  %-20s %s zone %2d: error %+8.4f mm  SE %7.4f  the clean pictures' null %+8.4f\n", c.name, kind,
                    z.zone, e, z.fit.standard_error_mm, own - nulls[static_cast<std::size_t>(z.zone - 1)]);
    }
    std::printf("  %-20s %s: RMS error %.4f mm\n", c.name, kind, std::sqrt(sum2 / static_cast<double>(reading->zones.size())));
    const std::size_t first = totals.from_own.size() - reading->zones.size();
    double mean = 0;
    for (std::size_t i = first; i < totals.from_own.size(); ++i) mean += totals.from_own[i];
    mean /= static_cast<double>(reading->zones.size());
    for (std::size_t i = first; i < totals.from_own.size(); ++i) totals.from_own_shifted.push_back(totals.from_own[i] - mean);
}

struct Summary {
    double rms = 0, coverage = 0, inner_mean = 0;
    double own_rms = 0, own_inner_mean = 0, own_largest = 0, from_own_rms = 0, from_own_shifted_rms = 0,
           own_coverage = 0;
};

double rms_of(const std::vector<double>& values) {
    double sum2 = 0;
    for (const double v : values) sum2 += v * v;
    return values.empty() ? 0 : std::sqrt(sum2 / static_cast<double>(values.size()));
}

// The mean of the zones inside half the radius.
double inner_mean_of(const Totals& t, const std::vector<double>& values) {
    double inner = 0;
    int count = 0;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (t.fractions[i] < 0.5) {
            inner += values[i];
            ++count;
        }
    return inner / std::max(1, count);
}

Summary summary_of(const Totals& t, const char* kind) {
    Summary s;
    s.rms = rms_of(t.errors);
    s.coverage = static_cast<double>(t.covered) / static_cast<double>(t.errors.size());
    s.inner_mean = inner_mean_of(t, t.errors);
    s.own_rms = rms_of(t.own_offsets);
    s.own_inner_mean = inner_mean_of(t, t.own_offsets);
    for (const double v : t.own_offsets) s.own_largest = std::max(s.own_largest, std::abs(v));
    s.from_own_rms = rms_of(t.from_own);
    s.from_own_shifted_rms = rms_of(t.from_own_shifted);
    s.own_coverage = static_cast<double>(t.covered_own) / static_cast<double>(t.errors.size());
    std::printf("%s: RMS error %.4f mm over %zu zones; mean error of the zones inside half the radius %+.4f mm; "
                "the SE covers the error in %.0f %% of zones\n",
                kind, s.rms, t.errors.size(), s.inner_mean, 100 * s.coverage);
    std::printf("%s: the clean pictures' nulls stand off the surface's by %.4f mm RMS (at most %.4f, %+.4f mm on the "
                "mean inside half the radius); the readings stand off those nulls by %.4f mm RMS\n",
                kind, s.own_rms, s.own_largest, s.own_inner_mean, s.from_own_rms);
    std::printf("%s: against those nulls, %.4f mm RMS less each mirror's mean difference; the SE covers the "
                "difference in %.0f %% of zones\n",
                kind, s.from_own_shifted_rms, 100 * s.own_coverage);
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
    // The pictures balance where the ray trace of the openings does: the
    // clean pictures' nulls measure the model's own light.
    EXPECT_LE(s.own_largest, 0.002);
}

// A flat picture (the knife withdrawn) in place of the series' shared
// light: the geometric series read as well with it.
TEST(OpticsSeriesAccuracy, GeometricShadowgramsOfFiveMirrorsWithAFlatPicture) {
    Totals totals;
#if defined(__SANITIZE_ADDRESS__)
    read_case(five[0], Model::geometric, totals, Flat::taken);
    GTEST_SKIP() << "the figure is checked in the optimised build";
#endif
    for (const MirrorCase& c : five) read_case(c, Model::geometric, totals, Flat::taken);
    const Summary s = summary_of(totals, "optics library, geometric model, virtual windows, a flat picture");
    EXPECT_LE(s.rms, 0.005);
    EXPECT_GE(s.coverage, 0.55);
    EXPECT_LE(s.coverage, 0.80);
}

// The diffracted series, each with a flat picture (the knife withdrawn):
// the diffracted light is not shared by a zone's two openings along the
// series (near its null a zone's light spreads into its neighbours'
// openings, and off the rim), so the gains come from the flat picture.
// Their figure is against the nulls of the model's own clean pictures,
// less each mirror's mean difference, as the simulator's round trip has
// it: diffraction moves the nulls themselves, and that is the light's,
// in every picture of the zone, not the reader's.  Against the surface's
// readings, and the offsets that the light makes, are printed beside it.
// The diffraction model costs a quarter of a second a picture, some 50 s
// for the five series.
void check_diffracted(Model model, const char* kind) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the diffraction model is checked in the optimised build";
#endif
    Totals totals;
    for (const MirrorCase& c : five) read_case(c, model, totals, Flat::taken);
    const Summary s = summary_of(totals, kind);
    EXPECT_LE(s.from_own_shifted_rms, 0.01);
}

// Over the 35 zones: 0.0082 mm RMS against the model's own nulls less each
// mirror's mean (0.0085 without the shift), the SE covering the difference
// in 83 % of zones.  Against the surface's readings 0.031 mm RMS, by
// mirror from f/8 to f/3.5 0.076, 0.035, 0.018, 0.009 and 0.008 mm (0.081
// without the flat picture), as the light's own nulls stand off the
// surface's by 0.030 mm RMS: up to 0.136 mm in the f/8's outer zone, and
// +0.003 mm on the mean inside half the radius.
TEST(OpticsSeriesAccuracy, DiffractedShadowgramsOfFiveMirrorsWithAFlatPicture) {
    check_diffracted(Model::diffraction, "optics library, diffraction model, virtual windows, a flat picture");
}

// The same series with a Couder mask held against the glass, in the
// diffraction model's pupil: the knife sees only the light of the windows.
// 0.0090 mm RMS against the model's own nulls less each mirror's mean
// (0.012 without the shift, most of the rest common to a mirror's zones;
// likely because the reader measures a window away from its sides, where
// the knife's diffraction lights a dark window's edges), the SE covering the difference in 63 % of zones.  Against the surface's
// readings 0.032 mm RMS (0.078, 0.034, 0.012, 0.019 and 0.009 mm by
// mirror; 0.086 without the flat picture); the light's own nulls stand off
// the surface's by 0.029 mm RMS, +0.008 mm on the mean inside half the
// radius.
TEST(OpticsSeriesAccuracy, DiffractedShadowgramsOfFiveMirrorsBehindAMaskWithAFlatPicture) {
    check_diffracted(Model::diffraction_behind_mask, "optics library, diffraction model, Couder mask, a flat picture");
}

}  // namespace
}  // namespace knifeedge::imaging
