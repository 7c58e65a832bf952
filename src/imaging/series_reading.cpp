// The series pipeline: discs, the knife's direction, the openings of every
// zone on every picture, the flat field (a flat picture's, or the series')
// and the balance fit of each zone.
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

double median_of(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One camera held still, one mirror: when the pictures' discs stand within
// half a pixel of the series' median disc (the median distance), that
// disc is every picture's.  Each picture's own circle is fitted to the
// part of the rim its knife leaves lit, and so moves with the knife by a
// few tenths of a pixel, which the inner zones' balance, changing slowly
// with the knife, turns into hundredths of a mm.
void pool_discs(SeriesReading& reading) {
    constexpr double still_px = 0.5;
    std::vector<double> xs, ys, rs;
    for (const PictureFindings& p : reading.pictures) {
        xs.push_back(p.disc.centre_x_px);
        ys.push_back(p.disc.centre_y_px);
        rs.push_back(p.disc.radius_px);
    }
    const double x = median_of(xs), y = median_of(ys), r = median_of(rs);
    std::vector<double> off;
    for (std::size_t i = 0; i < xs.size(); ++i) off.push_back(distance_of(xs[i] - x, ys[i] - y));
    if (!(median_of(off) < still_px)) return;
    for (PictureFindings& p : reading.pictures) {
        p.disc.centre_x_px = x;
        p.disc.centre_y_px = y;
        p.disc.radius_px = r;
    }
}

// The standard uncertainty of the log of an opening's mean light on the
// flat picture: its noise (from neighbours along the rows, which the
// light's own slow changes leave out: a robust deviation of their
// differences over the square root of 2) over the square root of its
// pixels, relative to the mean.
double flat_opening_uncertainty(const GreyImage& image, const OpeningGeometry& geometry, const ZoneRadii& zone,
                                int side, double mean) {
    const auto pixels = opening_pixels(image, geometry, zone, side);
    std::vector<double> steps;
    for (const auto& [x, y] : pixels)
        if (x + 1 < image.width_px) steps.push_back(std::abs(image.at(x + 1, y) - image.at(x, y)));
    if (steps.empty() || !(mean > 0)) return 0;
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2), steps.end());
    const double sigma = 1.4826 * steps[steps.size() / 2] / std::numbers::sqrt2;
    return sigma / std::sqrt(static_cast<double>(pixels.size())) / mean;
}

// The flat picture's openings into `flat`, [move][zone], and the standard
// uncertainty of the log of each zone's gain ratio into `ratio_sd`.  On its
// own disc: where that is the series' (`shares_disc`), the same windows as
// the pictures', else behind a mask the flat's own.  False, with the error,
// for a flat picture that is not lit whole.
bool measure_flat(const GreyImage& image, const Disc& flat_disc, bool shares_disc, const OpeningGeometry& geometry,
                  const std::vector<ZoneRadii>& zones, const std::vector<DiscMove>& moves,
                  std::vector<std::vector<ZoneOpenings>>& flat, std::vector<double>& ratio_sd, SeriesError& error) {
    OpeningGeometry own = geometry;
    own.disc = flat_disc;
    if (!shares_disc) own.window_light = geometry.physical_mask ? &image : nullptr;
    flat = MovedOpenings(image.width_px, image.height_px, own, zones, moves).measure(image, flat_disc);
    // Lit whole, every opening is near the brightest one's light, less the
    // vignetting; one in shadow tells of a knife left in the beam.
    double brightest = 0;
    for (const ZoneOpenings& o : flat[0]) brightest = std::max({brightest, o.left.mean, o.right.mean});
    for (const auto& by_zone : flat)
        for (std::size_t z = 0; z < by_zone.size(); ++z)
            if (!(by_zone[z].left.mean > 0.25 * brightest && by_zone[z].right.mean > 0.25 * brightest)) {
                error = {flat_picture, "zone " + std::to_string(z + 1) +
                                           ": an opening is dark; the flat picture must show the mirror lit whole"};
                return false;
            }
    ratio_sd.clear();
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const double left = flat_opening_uncertainty(image, own, zones[z], -1, flat[0][z].left.mean);
        const double right = flat_opening_uncertainty(image, own, zones[z], +1, flat[0][z].right.mean);
        ratio_sd.push_back(std::sqrt(left * left + right * right));
    }
    return true;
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

double flat_field_ratio_uncertainty(const std::vector<ZoneOpenings>& openings) {
    const auto [a, b] = flat_field_factors(openings);
    double sll = 0, srr = 0, slr = 0, rss = 0;
    for (const ZoneOpenings& o : openings) {
        const double l = o.left.mean, r = o.right.mean;
        sll += l * l;
        srr += r * r;
        slr += l * r;
        rss += (a * l + b * r - 1) * (a * l + b * r - 1);
    }
    const double det = sll * srr - slr * slr;
    if (openings.size() < 3 || !(det > 0) || !(a > 0) || !(b > 0)) return 0;
    // The factors' covariance: the residual's variance times the inverse
    // of the normal equations' matrix.
    const double s2 = rss / static_cast<double>(openings.size() - 2);
    const double var_a = s2 * srr / det, var_b = s2 * sll / det, cov = -s2 * slr / det;
    const double var = var_a / (a * a) + var_b / (b * b) - 2 * cov / (a * b);
    return var > 0 ? std::sqrt(var) : 0;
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
        // Whether a mask is seen counts only when the series is to tell, and
        // only until the majority is settled either way.
        const int half = static_cast<int>(pictures.size()) / 2;
        const bool settled = masked_count > half ||
                             static_cast<int>(i) - masked_count >= static_cast<int>(pictures.size()) - half;
        PictureFindings findings{*disc, setup.windows == Windows::automatic && !settled &&
                                            looks_masked(*pictures[i].image, *disc)};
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
    // The uncertainty of the discs' placement: their scatter about the
    // series' median, before a common disc replaces them (each picture's
    // error moves with its knife, and their median keeps much of it), and
    // no less than what each circle's fit leaves (its residual over the
    // square root of its edge points).
    auto spread_of = [&](auto value) {
        std::vector<double> values;
        for (const PictureFindings& p : reading.pictures) values.push_back(value(p.disc));
        std::vector<double> sorted(values);
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        double sum = 0, fit = 0;
        for (std::size_t i = 0; i < values.size(); ++i) {
            sum += (values[i] - median) * (values[i] - median);
            const Disc& d = reading.pictures[i].disc;
            fit += d.residual_rms_px * d.residual_rms_px / std::max(1, d.edge_points);
        }
        return std::max(std::sqrt(sum / static_cast<double>(values.size())),
                        std::sqrt(2 * fit / static_cast<double>(values.size())));
    };
    double along_px = spread_of([&](const Disc& d) {
        return d.centre_x_px * std::cos(reading.cut_angle_rad) + d.centre_y_px * std::sin(reading.cut_angle_rad);
    });
    double radius_px = spread_of([](const Disc& d) { return d.radius_px; });
    pool_discs(reading);

    // Behind a mask with one disc for the series, the windows are found
    // once, in the series' brightest light at each pixel: every window is
    // lit there at some knife position, and every picture then measures
    // the same pixels, whatever its shadow.
    GreyImage window_light;
    bool one_disc = true;
    for (const PictureFindings& p : reading.pictures)
        one_disc = one_disc && p.disc.centre_x_px == reading.pictures[0].disc.centre_x_px &&
                   p.disc.centre_y_px == reading.pictures[0].disc.centre_y_px &&
                   p.disc.radius_px == reading.pictures[0].disc.radius_px;
    for (const SeriesPicture& p : pictures)
        one_disc = one_disc && p.image->width_px == pictures[0].image->width_px &&
                   p.image->height_px == pictures[0].image->height_px;
    if (reading.masked && one_disc) {
        window_light = *pictures[0].image;
        for (const SeriesPicture& p : pictures)
            for (std::size_t k = 0; k < window_light.grey.size(); ++k)
                window_light.grey[k] = std::max(window_light.grey[k], p.image->grey[k]);
        // Behind a mask a picture's rim shows only through its lit outer
        // windows, often on one side alone; in the brightest light it shows
        // through all of them, and the series' disc is fitted there again.
        const Disc& pooled = reading.pictures[0].disc;
        if (const auto again = refit_disc(window_light, pooled, 3);
            again && distance_of(again->centre_x_px - pooled.centre_x_px, again->centre_y_px - pooled.centre_y_px) < 1 &&
            std::abs(again->radius_px - pooled.radius_px) < 1)
            for (PictureFindings& p : reading.pictures) p.disc = *again;
    }

    // The flat picture shows the rim whole: where its circle agrees with
    // the series' one disc, it stands for it.
    std::optional<Disc> flat_disc;
    bool divide_by_flat = false;
    if (setup.flat) {
        std::string why;
        flat_disc = find_disc(*setup.flat, why);
        if (!flat_disc) {
            error = {flat_picture, "no disc found: " + why};
            return std::nullopt;
        }
        const Disc& series = reading.pictures[0].disc;
        if (one_disc && setup.flat->width_px == pictures[0].image->width_px &&
            setup.flat->height_px == pictures[0].image->height_px &&
            distance_of(flat_disc->centre_x_px - series.centre_x_px, flat_disc->centre_y_px - series.centre_y_px) < 2 &&
            std::abs(flat_disc->radius_px - series.radius_px) < 2) {
            for (PictureFindings& p : reading.pictures) p.disc = *flat_disc;
            divide_by_flat = true;
            // Its uncertainty is then its own circle's: the residual over the
            // square root of its edge points, times the square root of 2 for
            // the centre.
            const double fit = flat_disc->residual_rms_px / std::sqrt(std::max(1, flat_disc->edge_points));
            along_px = std::sqrt(2.0) * fit;
            radius_px = fit;
        }
    }
    // Where it does, each picture is measured divided by it pixel by
    // pixel, which takes out each pixel's gain and the rim's blur alike
    // (the division leaves no blur to undo at the rim).
    Disc measured_disc = reading.pictures[0].disc;
    if (divide_by_flat) measured_disc.edge_blur_px = 0;
    float flat_floor = 0;
    if (divide_by_flat) {
        for (const float v : setup.flat->grey) flat_floor = std::max(flat_floor, v);
        flat_floor *= 0.02f;
    }
    GreyImage divided;
    auto measured_picture = [&](std::size_t i) -> const GreyImage& {
        if (!divide_by_flat) return *pictures[i].image;
        divided = *pictures[i].image;
        for (std::size_t k = 0; k < divided.grey.size(); ++k) divided.grey[k] /= std::max(flat_floor, setup.flat->grey[k]);
        return divided;
    };

    // Every zone's openings on every picture, for the series' discs and
    // for them moved along the cut and grown by their uncertainty.
    const std::vector<DiscMove> moves = {{0, 0}, {along_px, 0}, {-along_px, 0}, {0, radius_px}, {0, -radius_px}};
    std::vector<std::vector<std::vector<ZoneOpenings>>> by_move(moves.size(),
                                                                std::vector<std::vector<ZoneOpenings>>(zones.size()));
    // With one disc for the series every picture's openings are the same
    // pixels, placed once.
    const OpeningGeometry geometry{reading.pictures[0].disc, mirror_radius_mm, reading.cut_angle_rad, reading.masked,
                                   window_light.grey.empty() ? nullptr : &window_light};
    OpeningGeometry measured_geometry = geometry;
    measured_geometry.disc = measured_disc;
    const MovedOpenings openings(pictures[0].image->width_px, pictures[0].image->height_px, measured_geometry, zones, moves);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        auto all = openings.measure(measured_picture(i), divide_by_flat ? measured_disc : reading.pictures[i].disc);
        for (std::size_t m = 0; m < moves.size(); ++m)
            for (std::size_t z = 0; z < zones.size(); ++z) by_move[m][z].push_back(std::move(all[m][z]));
    }
    const std::vector<std::vector<ZoneOpenings>>& measured = by_move[0];

    // The flat picture's openings, for every disc move.
    std::vector<std::vector<ZoneOpenings>> flat;
    std::vector<double> flat_ratio_sd;
    if (setup.flat &&
        !measure_flat(*setup.flat, *flat_disc, divide_by_flat, geometry, zones, moves, flat, flat_ratio_sd, error))
        return std::nullopt;
    // Divided by it, the flat picture is 1 everywhere.
    if (divide_by_flat)
        for (auto& by_zone : flat)
            for (ZoneOpenings& o : by_zone) o.left.mean = o.right.mean = 1;
    // Each zone's two gains for a disc move: the flat picture's, or the
    // series' shared light's.
    auto factors_of = [&](const std::vector<std::vector<ZoneOpenings>>& series, std::size_t m, std::size_t z) {
        if (flat.empty()) return flat_field_factors(series[z]);
        return std::pair<double, double>{1 / flat[m][z].left.mean, 1 / flat[m][z].right.mean};
    };

    // The balance curves, then the common sign of their slopes.
    std::vector<std::vector<BalancePoint>> curves(zones.size());
    int slope_votes = 0;
    for (std::size_t z = 0; z < zones.size(); ++z) {
        const auto [a, b] = factors_of(measured, 0, z);
        for (std::size_t i = 0; i < pictures.size(); ++i) {
            const double l = a * measured[z][i].left.mean, r = b * measured[z][i].right.mean;
            const double balance = l + r > 0 ? (l - r) / (l + r) : 0;
            curves[z].push_back({pictures[i].knife_mm, balance, false});
        }
        slope_votes += slope_sign_of(curves[z]);
    }
    const int slope_sign = slope_votes > 0 ? 1 : (slope_votes < 0 ? -1 : 0);

    // Every zone's reading with the discs moved: flat field and fit again.
    auto moved_readings = [&](std::size_t m) {
        const std::vector<std::vector<ZoneOpenings>>& again = by_move[m];
        std::vector<std::optional<double>> readings(zones.size());
        for (std::size_t z = 0; z < zones.size(); ++z) {
            const auto [a, b] = factors_of(again, m, z);
            std::vector<BalancePoint> curve;
            for (std::size_t i = 0; i < pictures.size(); ++i) {
                const double l = a * again[z][i].left.mean, r = b * again[z][i].right.mean;
                curve.push_back({pictures[i].knife_mm, l + r > 0 ? (l - r) / (l + r) : 0, false});
            }
            const BalanceFit fit = fit_balance(curve, slope_sign);
            if (fit.bracketed) readings[z] = fit.reading_mm;
        }
        return readings;
    };
    std::vector<std::vector<std::optional<double>>> moved;
    for (std::size_t m = 1; m < moves.size(); ++m) moved.push_back(moved_readings(m));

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
        // What the scatter about the fitted curve does not hold, as it is
        // common to every point of the zone, joins the standard error: the
        // change of the reading with the discs moved along the cut and
        // grown, each by its uncertainty, and with the flat field's ratio
        // changed by its own (a ratio changed by the factor 1 + e moves the
        // balance by (1 - B^2) e / 2, e / 2 at the null).
        if (zone.fit.bracketed && std::isfinite(zone.fit.standard_error_mm)) {
            double common2 = 0;
            for (std::size_t m = 0; m + 1 < moved.size(); m += 2) {
                const auto& up = moved[m][z];
                const auto& down = moved[m + 1][z];
                if (up && down) common2 += 0.25 * (*up - *down) * (*up - *down);
            }
            if (zone.fit.slope_per_mm != 0) {
                const double ratio_sd = flat.empty() ? flat_field_ratio_uncertainty(measured[z]) : flat_ratio_sd[z];
                const double shift = 0.5 * ratio_sd / zone.fit.slope_per_mm;
                common2 += shift * shift;
            }
            zone.fit.standard_error_mm = std::sqrt(zone.fit.standard_error_mm * zone.fit.standard_error_mm + common2);
        }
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
