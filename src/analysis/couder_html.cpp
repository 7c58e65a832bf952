// A mirror's latest sitting in; the Couder criterion's sentence and zone
// table, the Millies-Lacroix plot (each zone's departure from the ideal
// reading less the best focus c, against the envelope +-rho R / h), and the
// readings of every set against the ideal readings of the target and of
// the best-fitting conic, all on the same c, out; and the glass at the best
// focus as a map, of the caller's error or of the profile's polygon.
#include <algorithm>
#include <cmath>

#include "analysis/conic_fit.h"
#include "analysis/counted_words.h"
#include "analysis/html_text.h"
#include "analysis/report_html_parts.h"
#include "analysis/report_text.h"
#include "analysis/surface_map.h"
#include "analysis/svg_figure.h"
#include "analysis/uncertain_text.h"

namespace knifeedge::analysis {
namespace {

// The index goes in front so that the same figure drawn for two mirrors gets two different ids:
// "map" becomes "m0-map" for index 0 and "m1-map" for index 1.
std::string id_of(std::size_t index, const std::string& name) { return "m" + std::to_string(index) + "-" + name; }

// The comparisons with -1 and 0 are exact, so a conic constant of -0.99 is an ellipsoid, not a
// paraboloid. What reaches the last line is either above 0 or strictly between -1 and 0.
std::string conic_name(float b) {
    if (b == -1) return "paraboloid";
    if (b == 0) return "sphere";
    if (b < -1) return "hyperboloid";
    return b > 0 ? "oblate ellipsoid" : "ellipsoid";
}

// The sets of a sitting that its average takes, as runs.
std::vector<const Run*> sets_of(const MirrorReport& m, const SittingEntry& s) {
    // The pointers lead to the runs inside the records that the report's tests refer to; nothing
    // is copied, so the list must not outlive those records.
    std::vector<const Run*> runs;
    // A test that repeats another's set is left out so that one set of readings is not drawn
    // twice, and a dropped test is left out because the average leaves it out too.
    for (const TestEntry& t : m.tests)
        if (t.sitting == s.sitting && !t.same_set_as && !t.dropped) runs.push_back(&t.record->run);
    return runs;
}

}  // namespace

// Gives an empty string when the sitting has no extremes, so a caller can append the result
// without asking first. The reference is named after the target's kind of conic, not after the
// fitted K.
std::string extremes_sentence(const SittingEntry& s, float target_conic) {
    if (!s.figures.extremes) return "";
    const ZoneExtremes& e = *s.figures.extremes;
    const std::string reference = "the best-fitting " + conic_name(target_conic);
    // The sign is dropped because the words "above" and "below" carry it. The change of decimals
    // sits at 9.95, where one decimal would round up to 10.0: 9.94 is written "9.9 nm" and 9.96
    // "10 nm".
    auto nm = [](double v) { return fixed_text(std::fabs(v), std::fabs(v) < 9.95 ? 1 : 0) + " nm"; };
    std::string text = "<p class=\"extremes\">At the best focus, zone " + std::to_string(e.highest_zone) +
                       (e.highest_nm > 0 ? " stands " + nm(e.highest_nm) + " above " + reference : " stands on " + reference);
    // When one zone is both the highest and the lowest, as on a mirror of a single zone, the
    // second half would only repeat the first and is left out.
    if (e.lowest_zone != e.highest_zone)
        text += "; zone " + std::to_string(e.lowest_zone) + (e.lowest_nm < 0 ? " is " + nm(e.lowest_nm) + " below it" : " stands on it");
    return text + " (on the glass, at the zones' outer edges).</p>";
}

// Takes the last sitting, so the report must hold at least one: back() on an empty list is
// undefined. The heights come from the caller's function where there is one, otherwise from the
// profile.
std::string surface_map_figure(const MirrorReport& m, std::size_t index, const MapError& error) {
    const SittingEntry& s = m.sittings.back();
    const Profile& p = s.profile;
    // Two radii are the least that make a segment to interpolate on. The outer radius is tested as
    // "not above 0" so that a NaN ends here as well.
    if (p.radius_mm.size() < 2 || !(p.radius_mm.back() > 0)) return "";
    SurfaceMapSpec map;
    map.id = id_of(index, "map");
    map.title = "The glass of sitting " + std::to_string(s.sitting) + " against the best-fitting " +
                conic_name(m.mirror.mirror.conic_constant);
    map.description = "The mirror seen from the front, each radius coloured by the glass's height against the "
                      "target conic at the best focus, from dark blue (low) through grey (on the reference) to "
                      "yellow (high), with the zones' edges as thin circles; the scale gives nanometres and waves "
                      "on the glass.";
    if (s.figures.extremes)
        map.description += " Zone " + std::to_string(s.figures.extremes->highest_zone) + " stands highest (" +
                           fixed_text(s.figures.extremes->highest_nm, 1) + " nm), zone " +
                           std::to_string(s.figures.extremes->lowest_zone) + " lowest (" +
                           fixed_text(s.figures.extremes->lowest_nm, 1) + " nm).";
    map.radius_mm = p.radius_mm.back();
    // The first radius is where the innermost segment begins and gets no circle; the others are
    // the zones' outer edges, the last of them being also the radius of the map.
    map.zone_edges_mm.assign(p.radius_mm.begin() + 1, p.radius_mm.end());
    // A function from the caller replaces the profile's polygon entirely, and the description then
    // says what the colours follow between the edges, if the caller has given words for it.
    if (error.nm) {
        if (!error.between_edges.empty())
            map.description += " Between the zones' edges the colours follow " + error.between_edges + ".";
        map.error_nm = error.nm;
        return surface_map_svg(map);
    }
    // The profile's own heights, straight between the zone edges, as the
    // report's profile draws them.
    const std::vector<double> heights = best_focus_heights_waves(p);
    // The closure owns a copy of the heights but holds the profile by reference, so it must not be
    // kept longer than the report it came from.
    map.error_nm = [&p, heights](double r) {
        // Starting at 1 keeps i - 1 valid, and the search stops at the last segment, so a radius
        // past the rim still finds one.
        std::size_t i = 1;
        while (i + 1 < p.radius_mm.size() && p.radius_mm[i] < r) ++i;
        const double a = p.radius_mm[i - 1], b = p.radius_mm[i];
        // The clamp holds the end heights outside the segment instead of extending its slope. Two
        // equal radii would divide by zero, so there the outer height is taken.
        const double t = b > a ? std::clamp((r - a) / (b - a), 0.0, 1.0) : 1.0;
        // Waves become nanometres by the factor 560. With edges at 20 and 40 mm and heights of 0.1
        // and 0.3 waves, r = 25 gives t = 0.25, then 0.15 waves, then 84 nm.
        return (heights[i - 1] + (heights[i] - heights[i - 1]) * t) * criterion_wavelength_mm * 1e6;
    };
    return surface_map_svg(map);
}

std::string criterion_section(const MirrorReport& m, std::size_t index) {
    const SittingEntry& s = m.sittings.back();
    if (!s.figures.couder) return "<p>The Couder criterion needs a mirror with zones: none here.</p>";
    const CouderCriterion& c = *s.figures.couder;
    // Without a standard error the verdict is given plainly, since 0 moves nothing across the
    // limit. With one of 0.1, a largest of 0.95 passes "by less than its standard error" because
    // 1.05 exceeds 1, while 0.85 passes outright.
    const double worst_se = s.errors.couder_largest.value_or(0);
    std::string html = "<p class=\"criterion\">Couder criterion of sitting " + std::to_string(s.sitting) + " (" +
                       counted(static_cast<long long>(s.sets.size()), CountedWord::set) + "): the largest |TA|/ρ is " +
                       uncertain_text(c.largest, s.errors.couder_largest, 2) + " in zone " + std::to_string(c.worst_zone) +
                       ", so the mirror " +
                       (c.pass ? (c.largest + worst_se <= 1 ? "<strong>passes</strong>" : "<strong>passes</strong>, by less than its standard error")
                               : (c.largest - worst_se > 1 ? "<strong>fails</strong>" : "<strong>fails</strong>, by less than its standard error")) +
                       " (limit 1). ρ = " + fixed_text(c.spot_radius_mm * 1000, 2) + " µm, the radius of the first dark ring at f/" +
                       fixed_text(m.mirror.mirror.focal_length / m.mirror.mirror.diameter, 2) + " for λ = 5600 Å; the best focus is " +
                       fixed_text(c.shift_mm, 4) + " mm from the readings' zero.</p>";
    html += "<table class=\"criterion\"><caption>The Couder criterion, zone by zone</caption><thead><tr>"
            "<th scope=\"col\">zone</th><th scope=\"col\">mean radius h (mm)</th><th scope=\"col\">reading − ideal, δ (mm)</th>"
            "<th scope=\"col\">δ − c (mm)</th><th scope=\"col\">tolerance ±ρR/h (mm)</th><th scope=\"col\">TA/ρ</th></tr></thead><tbody>";
    // The criterion's lists run from index 0 and the zones from 1. The lists are equally long
    // because couder_criterion adds one entry per zone to each, so one index serves them all.
    for (std::size_t z = 0; z < c.ratio.size(); ++z)
        html += "<tr><td>" + std::to_string(z + 1) + "</td><td>" + fixed_text(c.radius_mm[z], 2) + "</td><td>" +
                fixed_text(c.departure_mm[z], 4) + "</td><td>" + fixed_text(c.departure_mm[z] - c.shift_mm, 4) + "</td><td>" +
                fixed_text(c.tolerance_mm[z], 4) + "</td><td>" + fixed_text(c.ratio[z], 2) + "</td></tr>";
    html += "</tbody></table>";

    // The Millies-Lacroix plot.
    FigureSpec f;
    f.id = id_of(index, "millies_lacroix");
    f.title = "Millies-Lacroix plot of sitting " + std::to_string(s.sitting);
    f.description = "Each zone's reading less its ideal reading and the best focus (line with circles and error bars of "
                    "one standard error) against the zone's mean radius, between the tolerance curves plus and minus "
                    "rho R / h (dashed).  The mirror passes the Couder criterion where every point lies between them: "
                    "the largest |TA|/rho is " + fixed_text(c.largest, 2) + ", in zone " + std::to_string(c.worst_zone) + ".";
    f.x = {"mean radius of the zone", Quantity::length, false, true};
    f.y = {"reading − ideal − c", Quantity::length, false, true};
    // The envelope on a fine grid of h, from the innermost zone out: rho R / h
    // grows without bound at the centre.
    Curve upper{"tolerance ±ρR/h", {Colour::vermillion, Mark::none, true, true, false, 1.8}, {}, {}, {}};
    // The lower curve takes the upper's look but an empty label, so that the pair is named once.
    Curve lower{"", upper.look, {}, {}, {}};
    // The grid takes the first and last zones as the innermost and outermost, so it relies on the
    // zones being in order from the centre out.
    const double h0 = c.radius_mm.front(), h1 = c.radius_mm.back();
    // One and a half times the larger of the farthest point with its error bar and the outermost
    // zone's tolerance. Including that tolerance, the smallest of the envelope, keeps the outer
    // end of the curves in the figure whatever the points do. The floor of 1e-6 keeps the limit
    // above 0, and a zone without a standard error counts with 0.
    const double limit = 1.5 * std::max(1e-6, [&] {
        double a = 0;
        for (std::size_t z = 0; z < c.ratio.size(); ++z) a = std::max(a, std::fabs(c.departure_mm[z] - c.shift_mm) + (z < s.se_mm.size() ? s.se_mm[z] : 0));
        return std::max(a, c.tolerance_mm.back());
    }());
    for (int k = 0; k <= 60; ++k) {
        const double h = h0 + (h1 - h0) * k / 60;
        // With rho R = 10 mm^2 and a limit of 0.18 mm, grid points nearer the centre than about
        // 55.6 mm are skipped. A mean radius of 0 gives infinity here and is skipped by the same
        // test.
        const double tol = c.spot_radius_mm * c.radius_of_curvature_mm / h;
        if (tol > limit) continue;  // the curve leaves the figure near the centre
        upper.x.push_back(h), upper.y.push_back(tol);
        lower.x.push_back(h), lower.y.push_back(-tol);
    }
    // The ordinates are left empty here and filled by the next loop, one for each radius, so that
    // the two lists match in length.
    Curve points{"reading − ideal − c, ± 1 SE", {Colour::blue, Mark::circle, true, false, false, 1.8}, c.radius_mm, {}, s.se_mm};
    for (std::size_t z = 0; z < c.ratio.size(); ++z) points.y.push_back(c.departure_mm[z] - c.shift_mm);
    f.curves = {upper, lower, points};
    html += svg_figure(f);
    return html;
}

std::string readings_figure(const MirrorReport& m, std::size_t index) {
    const SittingEntry& s = m.sittings.back();
    if (!s.figures.couder) return "";
    const CouderCriterion& c = *s.figures.couder;
    const Run& run = s.run;
    const int n = zones_of(run);
    FigureSpec f;
    f.id = id_of(index, "readings");
    f.title = "Readings of sitting " + std::to_string(s.sitting) + " against theory";
    f.description = "Each set's reading (crosses), their mean with one standard error (circles), the ideal reading of "
                    "the target conic (solid line) and of the best-fitting conic (dashed) against the zone's mean "
                    "radius; the ideal readings stand on the readings' zero at the best focus.";
    f.x = {"mean radius of the zone", Quantity::length, false, true};
    f.y = {"knife reading", Quantity::length, false, false};
    Curve each{"each set's reading", {Colour::grey, Mark::cross, false, false, false, 1, 3}, {}, {}, {}};
    // Bounded by both zone counts, since a set may have fewer zones than the averaged run. The
    // run's arrays are read from index 1.
    for (const Run* set : sets_of(m, s))
        for (int z = 1; z <= n && z <= zones_of(*set); ++z) each.x.push_back(set->zones.mean_radius[z]), each.y.push_back(set->zones.reading[z]);
    Curve mean{"mean ± 1 SE", {Colour::blue, Mark::circle, false, false, false, 1.5, 4}, c.radius_mm, s.mean_mm, s.se_mm};
    Curve target{"ideal, target conic b = " + fixed_text(run.mirror.conic_constant, 2), {Colour::vermillion, Mark::none, true, false, false, 2}, {}, {}, {}};
    Curve fitted{"", {Colour::green, Mark::diamond, true, true, false, 1.8}, {}, {}, {}};
    const std::optional<ConicLine> line = best_fit_line(run);
    // This must be the R that best_fit_line divided by, or the fitted curve below would get a
    // slope other than the fit's.
    const double r = c.radius_of_curvature_mm, h1 = run.zones.mean_radius[1];
    // Both ideal curves on a fine grid of h: the target's drt1 = -b (h^2 - h1^2) / 2R.
    const double a = run.zones.mean_radius[1], b = run.zones.mean_radius[n];
    for (int k = 0; k <= 40; ++k) {
        const double h = a + (b - a) * k / 40;
        target.x.push_back(h);
        // A zone whose departure equals c lies exactly on this curve, because c is added to the
        // ideal reading. With b = -1, R = 2000, h1 = 20 and h = 100 the curve stands 9600 / 4000 =
        // 2.4 mm above c.
        target.y.push_back(c.shift_mm - run.mirror.conic_constant * (h * h - h1 * h1) / (2 * r));
    }
    // No K can be told from fewer than two distinct mean radii; the curve is then left out and the
    // table below shows "-" for it.
    if (line) {
        fitted.label = "ideal, best-fitting conic K = " + fixed_text(line->conic, 2);
        for (int z = 1; z <= n; ++z) {
            const double h = run.zones.mean_radius[z];
            fitted.x.push_back(h);
            // The fit was made on the readings themselves, so its offset already stands on their
            // zero and c must not be added again.
            fitted.y.push_back(line->offset_mm - line->conic * h * h / (2 * r));
        }
    }
    // The list takes copies, so a curve must be complete before it goes in; points added to it
    // afterwards would not reach the figure.
    f.curves = {each, target};
    if (line) f.curves.push_back(fitted);
    f.curves.push_back(mean);
    std::string html = svg_figure(f);
    html += "<table><caption>Readings against theory, zone by zone (mm)</caption><thead><tr><th scope=\"col\">zone</th>"
            "<th scope=\"col\">mean radius</th><th scope=\"col\">mean reading</th><th scope=\"col\">SE</th>"
            "<th scope=\"col\">ideal, target</th><th scope=\"col\">ideal, best fit</th></tr></thead><tbody>";
    // The means and standard errors count from 0 while the run's arrays count from 1, hence the z
    // - 1. The loop ends with the shorter of the two, and a missing standard error becomes "-".
    for (int z = 1; z <= n && z <= static_cast<int>(s.mean_mm.size()); ++z) {
        const double h = run.zones.mean_radius[z];
        html += "<tr><td>" + std::to_string(z) + "</td><td>" + fixed_text(h, 2) + "</td><td>" + fixed_text(s.mean_mm[z - 1], 4) +
                "</td><td>" + (z - 1 < static_cast<int>(s.se_mm.size()) ? fixed_text(s.se_mm[z - 1], 4) : "-") + "</td><td>" +
                fixed_text(c.shift_mm + run.zones.drt1[z], 4) + "</td><td>" +
                (line ? fixed_text(line->offset_mm - line->conic * h * h / (2 * r), 4) : "-") + "</td></tr>";
    }
    return html + "</tbody></table>";
}

// Unlike the readings figure, this table keeps dropped tests and marks them, so that a reader sees
// what the average left out. Its verdict is the bare comparison with 1, without regard to a
// standard error.
std::string every_test_criterion_table(const MirrorReport& m) {
    std::string html = "<table><caption>The Couder criterion of every test</caption><thead><tr><th scope=\"col\">time</th>"
                       "<th scope=\"col\">test</th><th scope=\"col\">sitting</th><th scope=\"col\">largest |TA|/ρ</th>"
                       "<th scope=\"col\">zone</th><th scope=\"col\">verdict</th></tr></thead><tbody>";
    for (const TestEntry& t : m.tests) {
        if (t.same_set_as) continue;  // the same readings as the test it repeats
        const auto& c = t.figures.couder;
        // The time is text from the record and is escaped before it enters the markup; the other
        // cells are numbers or fixed words. A test without a criterion keeps its row, with "-" in
        // the last three cells.
        html += "<tr><td>" + escaped(t.record->time) + "</td><td>" + std::to_string(t.record->test) + "</td><td>" +
                std::to_string(t.sitting) + "</td><td>" + (c ? fixed_text(c->largest, 2) : "-") + "</td><td>" +
                (c ? std::to_string(c->worst_zone) : "-") + "</td><td>" + (c ? (c->pass ? "passes" : "fails") : "-") +
                (t.dropped ? " (dropped)" : "") + "</td></tr>";
    }
    return html + "</tbody></table>";
}

}  // namespace knifeedge::analysis
