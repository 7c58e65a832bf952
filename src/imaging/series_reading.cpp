// The series pipeline: discs, the knife's direction, the openings of every
// zone on every picture, the flat field and the balance fit of each zone.
#include "imaging/series_reading.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "imaging/knife_direction.h"

namespace knifeedge::imaging {

namespace {

std::string millimetres(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// How many of the disc's rim points lie on either side of the cut.
std::pair<int, int> rim_points_by_side(const Disc& disc, double cut_angle_rad) {
    int left = 0, right = 0;
    for (const float angle : disc.edge_angles_rad) {
        const double along = std::cos(angle - cut_angle_rad);
        if (along < -0.5) ++left;
        if (along > 0.5) ++right;
    }
    return {left, right};
}

// Behind a mask the rim shows only through the outer windows, often those
// of one side alone, and a single arc places a circle poorly along the cut:
// the pictures whose rim shows on both sides give the series' radius, and
// the others are centred again with that radius.  One camera, one scale;
// the crop may differ from picture to picture.
void centre_on_both_sides(const std::vector<SeriesPicture>& pictures, SeriesReading& reading) {
    constexpr int enough = 16;
    std::vector<double> radii;
    for (const PictureFindings& p : reading.pictures) {
        const auto [left, right] = rim_points_by_side(p.disc, reading.cut_angle_rad);
        if (left >= enough && right >= enough) radii.push_back(p.disc.radius_px);
    }
    if (radii.empty()) return;
    std::sort(radii.begin(), radii.end());
    const double radius = radii[radii.size() / 2];
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Disc& disc = reading.pictures[i].disc;
        const auto [left, right] = rim_points_by_side(disc, reading.cut_angle_rad);
        if (left >= enough && right >= enough) continue;
        Disc guess = disc;
        guess.radius_px = radius;
        if (const auto again = refit_centre(*pictures[i].image, guess)) disc = *again;
    }
}

}  // namespace

std::pair<double, double> flat_field_factors(const std::vector<ZoneOpenings>& openings) {
    double sll = 0, srr = 0, slr = 0, sl = 0, sr = 0, total = 0;
    for (const ZoneOpenings& o : openings) {
        const double l = o.left.mean, r = o.right.mean;
        sll += l * l;
        srr += r * r;
        slr += l * r;
        sl += l;
        sr += r;
        total += l + r;
    }
    const double fallback = total > 0 ? static_cast<double>(openings.size()) / total : 1.0;
    const double det = sll * srr - slr * slr;
    if (!(std::abs(det) > 1e-9 * sll * srr)) return {fallback, fallback};
    const double a = (sl * srr - sr * slr) / det;
    const double b = (sr * sll - sl * slr) / det;
    // Factors far apart mean the series does not follow the shared light
    // (a series short of either side, or no light at all on one).
    if (!(a > 0 && b > 0) || a > 2 * b || b > 2 * a) return {fallback, fallback};
    return {a, b};
}

std::optional<SeriesReading> read_series(const std::vector<SeriesPicture>& pictures, const SeriesSetup& setup,
                                         SeriesError& error) {
    if (pictures.size() < 3) {
        error = {-1, "a series needs at least three pictures, at three knife positions"};
        return std::nullopt;
    }
    if (!(setup.diameter_mm > 0) || setup.zone_outer_mm.empty()) {
        error = {-1, "the mirror's diameter and zone radii are needed"};
        return std::nullopt;
    }
    const double mirror_radius_mm = setup.diameter_mm / 2;
    std::vector<ZoneRadii> zones;
    double inner = 0;
    for (const double outer : setup.zone_outer_mm) {
        if (!(outer > inner) || outer > mirror_radius_mm * 1.0001) {
            error = {-1, "the zone radii must grow from the centre to at most the mirror's radius"};
            return std::nullopt;
        }
        zones.push_back({inner, outer});
        inner = outer;
    }

    SeriesReading reading;
    std::vector<Harmonic> harmonics;
    int masked_count = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        // The pictures of a series are taken alike: each disc is looked
        // for first where the last picture's was.
        std::string why;
        auto disc = i > 0 ? find_disc_near(*pictures[i].image, reading.pictures[i - 1].disc) : std::nullopt;
        if (!disc) disc = find_disc(*pictures[i].image, why);
        if (!disc) {
            error = {static_cast<int>(i), "no disc found: " + why};
            return std::nullopt;
        }
        PictureFindings findings{*disc, looks_masked(*pictures[i].image, *disc)};
        if (findings.masked) ++masked_count;
        harmonics.push_back(shadow_harmonic(*pictures[i].image, *disc));
        reading.pictures.push_back(findings);
    }
    reading.cut_angle_rad = setup.knife_angle_deg ? *setup.knife_angle_deg * std::numbers::pi / 180
                                                  : cut_angle_from_shadows(harmonics);
    reading.masked = setup.windows == Windows::mask ||
                     (setup.windows == Windows::automatic && 2 * masked_count > static_cast<int>(pictures.size()));

    // One camera, one scale: a disc much smaller than the series' is the
    // inner edge of a dark ring (a turned edge in shadow), and the rim is
    // looked for again where the series puts it.
    std::vector<double> radii;
    for (const PictureFindings& p : reading.pictures) radii.push_back(p.disc.radius_px);
    std::sort(radii.begin(), radii.end());
    const double series_radius = radii[radii.size() * 4 / 5];
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        Disc& disc = reading.pictures[i].disc;
        if (disc.radius_px > 0.985 * series_radius) continue;
        Disc guess = disc;
        guess.radius_px = series_radius;
        if (const auto again = refit_disc(*pictures[i].image, guess, 0.02 * series_radius + 3);
            again && std::abs(again->radius_px - series_radius) < 0.01 * series_radius)
            disc = *again;
    }
    if (reading.masked) centre_on_both_sides(pictures, reading);

    // Every zone's openings on every picture.
    std::vector<std::vector<ZoneOpenings>> measured(zones.size());
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        OpeningGeometry geometry{reading.pictures[i].disc, mirror_radius_mm, reading.cut_angle_rad, reading.masked};
        for (std::size_t z = 0; z < zones.size(); ++z)
            measured[z].push_back(measure_openings(*pictures[i].image, geometry, zones[z]));
    }

    // The balance curves, then the common sign of their slopes.
    std::vector<std::vector<BalancePoint>> curves(zones.size());
    int slope_votes = 0;
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const auto [a, b] = flat_field_factors(measured[z]);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const double l = a * measured[z][i].left.mean, r = b * measured[z][i].right.mean;
            const double balance = l + r > 0 ? (l - r) / (l + r) : 0;
            curves[z].push_back({pictures[i].knife_mm, balance, false});
        }
        slope_votes += slope_sign_of(curves[z]);
    }
    const int slope_sign = slope_votes > 0 ? 1 : (slope_votes < 0 ? -1 : 0);
    double lowest = pictures[0].knife_mm, highest = pictures[0].knife_mm;
    for (const SeriesPicture& p : pictures) {
        lowest = std::min(lowest, p.knife_mm);
        highest = std::max(highest, p.knife_mm);
    }
    for (std::size_t z = 0; z < zones.size(); ++z) {
        ZoneReading zone;
        zone.zone = static_cast<int>(z) + 1;
        zone.radii = zones[z];
        zone.curve = curves[z];
        zone.fit = fit_balance(zone.curve, slope_sign);
        if (!zone.fit.bracketed) {
            // Every balance on one side of zero: below the null when its sign
            // is against the slope's.
            double sum = 0;
            for (const BalancePoint& p : zone.curve) sum += p.balance;
            const int sign = sum > 0 ? 1 : -1;
            const std::string name = "zone " + std::to_string(zone.zone);
            if (slope_sign == 0)
                zone.message = name + ": the balance does not change over the series; take pictures over a wider range";
            else if (sign != slope_sign)
                zone.message = name + ": every image is inside its null; take one beyond " + millimetres(highest) + " mm";
            else
                zone.message = name + ": every image is outside its null; take one inside " + millimetres(lowest) + " mm";
        }
        reading.zones.push_back(std::move(zone));
    }
    return reading;
}

}  // namespace knifeedge::imaging
