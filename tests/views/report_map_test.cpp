// The report's surface map as the native program and the page make it: its
// rings take the colours of the smooth surface (the cubic spline through
// the zone heights, less the piston and the r^2 term that fit it best over
// the disc), not of the profile's heights straight between the zone edges,
// which the analysis alone still draws; the sentence of the highest and
// lowest zone stays the profile's.
#include "views/report_additions.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/couder_criterion.h"
#include "analysis/profile_figures.h"
#include "analysis/reduced_mirror.h"
#include "analysis/report_html.h"
#include "analysis/surface_map.h"
#include "optics/surface.h"

namespace knifeedge {
namespace {

constexpr int rings = 160;  // the map's rings, from the edge in

using Rgb = std::array<int, 3>;

Rgb rgb(const std::string& hex) {
    return {std::stoi(hex.substr(1, 2), nullptr, 16), std::stoi(hex.substr(3, 2), nullptr, 16),
            std::stoi(hex.substr(5, 2), nullptr, 16)};
}

int distance(const Rgb& a, const Rgb& b) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(a[c] - b[c]));
    return d;
}

std::string map_svg(const std::string& html) {
    const std::size_t at = html.find("<svg class=\"figure map\"");
    if (at == std::string::npos) return {};
    return html.substr(at, html.find("</svg>", at) - at);
}

// The ring colours, ring 0 the innermost: the filled circles come first,
// from the edge in.
std::vector<Rgb> ring_colours(const std::string& svg) {
    std::vector<Rgb> colours;
    for (std::size_t at = svg.find("<circle"); at != std::string::npos && colours.size() < rings;
         at = svg.find("<circle", at + 1)) {
        const std::size_t fill = svg.find("fill=\"#", at);
        if (fill < svg.find("/>", at)) colours.insert(colours.begin(), rgb(svg.substr(fill + 6, 7)));
    }
    return colours;
}

// The scale's lowest and highest ticks in nm, written left of the bar.
std::pair<double, double> scale_ends(const std::string& svg) {
    std::vector<double> ticks;
    const std::string mark = "text-anchor=\"end\">";
    for (std::size_t at = svg.find(mark); at != std::string::npos; at = svg.find(mark, at + 1)) {
        std::string label = svg.substr(at + mark.size(), svg.find('<', at) - at - mark.size());
        if (label.rfind("\xE2\x88\x92", 0) == 0) label.replace(0, 3, "-");
        ticks.push_back(std::stod(label));
    }
    EXPECT_GE(ticks.size(), 4u);
    return {ticks.front(), ticks.back()};
}

// A paraboloid's report of one test (the report points into its tests).
struct OneTest {
    std::vector<analysis::TestRecord> tests;
    analysis::Report report;
    explicit OneTest(const std::vector<float>& readings) {
        analysis::TestRecord t;
        t.file = "m.csv";
        t.test = 1;
        t.time = "2026-03-01T21:00:00+01:00";
        t.run = analysis::test::reduced_mirror(200, 1000, -1, {40, 70, 100}, readings, 1);
        tests = {t};
        report = analysis::build_report(tests);
    }
};

// Its middle zone reads 0.4 mm off, so that its profile bends sharply at
// the zones' edges.
const std::vector<float> cornered = {0.20f, 1.90f, 3.61f};

// The spline's error against its best-fitting a + c r^2 over the disc
// (weight r dr), by Simpson's rule on a fine grid, in nm.
std::vector<double> expected_spline_nm(const optics::Surface& surface, double edge_mm) {
    constexpr int steps = 20000;
    const double h = edge_mm / steps;
    double area = 0, r2 = 0, r4 = 0, e = 0, e_r2 = 0;
    for (int k = 0; k <= steps; ++k) {
        const double r = k * h, w = (k == 0 || k == steps ? 1 : k % 2 ? 4 : 2) * h / 3 * r;
        const double v = surface.error_mm(r);
        area += w, r2 += w * r * r, r4 += w * r * r * r * r, e += w * v, e_r2 += w * v * r * r;
    }
    const double mean_r2 = r2 / area, mean_e = e / area;
    const double c = (e_r2 / area - mean_e * mean_r2) / (r4 / area - mean_r2 * mean_r2);
    const double a = mean_e - c * mean_r2;
    std::vector<double> nm;
    for (int k = 0; k < rings; ++k) {
        const double r = edge_mm * (k + 0.5) / rings;
        nm.push_back((surface.error_mm(r) - a - c * r * r) * 1e6);
    }
    return nm;
}

// The profile's heights at the best focus, straight between the edges, in nm.
std::vector<double> polygon_nm(const analysis::Profile& p) {
    const std::vector<double> h = analysis::best_focus_heights_waves(p);
    std::vector<double> nm;
    for (int k = 0; k < rings; ++k) {
        const double r = p.radius_mm.back() * (k + 0.5) / rings;
        std::size_t i = 1;
        while (i + 1 < p.radius_mm.size() && p.radius_mm[i] < r) ++i;
        const double t = (r - p.radius_mm[i - 1]) / (p.radius_mm[i] - p.radius_mm[i - 1]);
        nm.push_back((h[i - 1] + (h[i] - h[i - 1]) * t) * analysis::criterion_wavelength_mm * 1e6);
    }
    return nm;
}

TEST(ReportMap, TheRingsFollowTheSplineAndNotThePolygon) {
    const OneTest one(cornered);
    const analysis::Report& report = one.report;
    ASSERT_EQ(report.mirrors.size(), 1u);
    const analysis::MirrorReport& mirror = report.mirrors[0];
    const analysis::SittingEntry& sitting = mirror.sittings.back();
    const optics::Surface surface(sitting.run);
    const std::vector<double> spline = expected_spline_nm(surface, 100);
    const std::vector<double> polygon = polygon_nm(sitting.profile);

    const analysis::MapError error = smooth_map_error(mirror);
    ASSERT_TRUE(error.nm);
    const std::string smooth = map_svg(analysis::mirror_html(mirror, 0, {"", error}));
    const std::vector<Rgb> colours = ring_colours(smooth);
    ASSERT_EQ(colours.size(), static_cast<std::size_t>(rings));
    const auto [low, high] = scale_ends(smooth);
    auto colour_of = [&](double nm) { return rgb(analysis::map_colour((nm - low) / (high - low))); };
    int far_from_polygon = 0;
    for (int k = 0; k < rings; ++k) {
        EXPECT_LE(distance(colours[k], colour_of(spline[k])), 1) << "ring " << k << ": " << spline[k] << " nm";
        if (distance(colours[k], colour_of(polygon[k])) > 4) ++far_from_polygon;
    }
    // Between the edges the two differ by more than a few steps of colour;
    // at the edges themselves they nearly meet.
    EXPECT_GT(far_from_polygon, rings / 4);
    EXPECT_NE(smooth.find("a cubic spline through the zones' heights"), std::string::npos);

    // The analysis alone draws the polygon, and the sentence of the highest
    // and lowest zone is the same on both pages.
    const std::string alone_html = analysis::mirror_html(mirror, 0);
    const std::string alone = map_svg(alone_html);
    const std::vector<Rgb> straight = ring_colours(alone);
    ASSERT_EQ(straight.size(), static_cast<std::size_t>(rings));
    const auto [low0, high0] = scale_ends(alone);
    for (int k = 0; k < rings; ++k)
        EXPECT_LE(distance(straight[k], rgb(analysis::map_colour((polygon[k] - low0) / (high0 - low0)))), 1) << k;
    const std::string with_html = analysis::mirror_html(mirror, 0, report_additions(mirror));
    const std::size_t sentence = alone_html.find("<p class=\"extremes\">");
    ASSERT_NE(sentence, std::string::npos);
    const std::string words = alone_html.substr(sentence, alone_html.find("</p>", sentence) - sentence);
    EXPECT_NE(with_html.find(words), std::string::npos);
    EXPECT_EQ(map_svg(with_html), smooth);
}

// A surface's best-focus error has no piston and no r^2 left in it: its
// area-weighted mean and its covariance with r^2 vanish (by the same
// Simpson's rule).
TEST(ReportMap, TheBestFocusErrorKeepsNoPistonAndNoFocus) {
    const OneTest one(cornered);
    const analysis::MapError error = smooth_map_error(one.report.mirrors[0]);
    ASSERT_TRUE(error.nm);
    constexpr int steps = 20000;
    const double h = 100.0 / steps;
    double area = 0, mean = 0, r2 = 0, e_r2 = 0, largest = 0;
    for (int k = 0; k <= steps; ++k) {
        const double r = k * h, w = (k == 0 || k == steps ? 1 : k % 2 ? 4 : 2) * h / 3 * r;
        const double v = error.nm(r);
        largest = std::max(largest, std::fabs(v));
        area += w, mean += w * v, r2 += w * r * r, e_r2 += w * v * r * r;
    }
    ASSERT_GT(largest, 5.0);  // the mirror has an error worth drawing
    EXPECT_NEAR(mean / area, 0, 1e-6 * largest);
    EXPECT_NEAR(e_r2 / area - (mean / area) * (r2 / area), 0, 1e-6 * largest * 100 * 100);
}

}  // namespace
}  // namespace knifeedge
