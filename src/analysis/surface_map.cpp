// A radius function in; the disc drawn as filled circles from the edge in
// (each ring the colour of its middle radius, a finer ring than the eye
// tells apart), the obstruction and the zone edges over them, and the
// scale's steps with 1-2-5 ticks in nm on one side and the same heights in
// waves of 5600 Å on the other.
#include "analysis/surface_map.h"

#include <algorithm>
#include <cmath>

#include "analysis/axis_ticks.h"
#include "analysis/html_text.h"
#include "analysis/number_text.h"

namespace knifeedge::analysis {
namespace {

constexpr double centre_x = 200, centre_y = 190, disc_px = 170;  // the disc's radius in the figure's units
constexpr double scale_x = 470, scale_top = 30, scale_bottom = 350, scale_width = 28;
constexpr int rings = 160, scale_steps = 64;

std::string n1(double v) { return fixed_decimals(std::fabs(v) < 0.05 ? 0.0 : v, 1); }

}  // namespace

std::string map_colour(double t) {
    // Anchors of lightness rising from dark blue through grey to yellow.
    static constexpr double anchors[3][3] = {{0, 32, 77}, {124, 123, 120}, {255, 234, 70}};
    t = std::clamp(std::isfinite(t) ? t : 0.5, 0.0, 1.0);
    const int k = t < 0.5 ? 0 : 1;
    const double u = t < 0.5 ? t * 2 : t * 2 - 1;
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string s = "#";
    for (int c = 0; c < 3; ++c) {
        const int v = static_cast<int>(std::lround(anchors[k][c] + (anchors[k + 1][c] - anchors[k][c]) * u));
        s += hex[v >> 4];
        s += hex[v & 15];
    }
    return s;
}

std::string surface_map_svg(const SurfaceMapSpec& m) {
    const double edge = m.radius_mm > 0 ? m.radius_mm : 1;
    std::vector<double> at(rings);
    double low = 0, high = 0;
    for (int k = 0; k < rings; ++k) {
        const double r = edge * (k + 0.5) / rings;
        at[k] = m.error_nm ? m.error_nm(r) : 0;
        if (!std::isfinite(at[k])) at[k] = 0;
        if (r >= m.obstruction_radius_mm) low = std::min(low, at[k]), high = std::max(high, at[k]);
    }
    // The scale symmetric about 0, so that grey is the reference itself.
    const double reach = std::max({std::fabs(low), std::fabs(high), 1e-3});
    const Ticks ticks = axis_ticks(-reach, reach, Quantity::plain);
    const double s0 = ticks.low, s1 = ticks.high;
    auto tone = [&](double nm) { return map_colour((nm - s0) / (s1 - s0)); };
    auto scale_y = [&](double nm) { return scale_bottom - (nm - s0) / (s1 - s0) * (scale_bottom - scale_top); };

    std::string s = "<svg class=\"figure map\" viewBox=\"0 0 760 400\" role=\"img\" aria-labelledby=\"" + m.id + "-t " +
                    m.id + "-d\"><title id=\"" + m.id + "-t\">" + escaped(m.title) + "</title><desc id=\"" + m.id +
                    "-d\">" + escaped(m.description) + "</desc><g font-size=\"13\" font-family=\"sans-serif\" fill=\"#222\">";
    for (int k = rings; k-- > 0;) {
        const double r_px = disc_px * (k + 1) / rings;
        s += "<circle cx=\"" + n1(centre_x) + "\" cy=\"" + n1(centre_y) + "\" r=\"" + n1(r_px) + "\" fill=\"" + tone(at[k]) + "\"/>";
    }
    s += "<g fill=\"none\" stroke=\"#FFFFFF\" stroke-width=\"0.8\" stroke-opacity=\"0.8\">";
    for (double e : m.zone_edges_mm)
        if (e > 0 && e < edge) s += "<circle cx=\"" + n1(centre_x) + "\" cy=\"" + n1(centre_y) + "\" r=\"" + n1(disc_px * e / edge) + "\"/>";
    s += "</g><circle cx=\"" + n1(centre_x) + "\" cy=\"" + n1(centre_y) + "\" r=\"" + n1(disc_px) +
         "\" fill=\"none\" stroke=\"#444\" stroke-width=\"1.2\"/>";
    if (m.obstruction_radius_mm > 0)
        s += "<circle cx=\"" + n1(centre_x) + "\" cy=\"" + n1(centre_y) + "\" r=\"" +
             n1(disc_px * std::min(1.0, m.obstruction_radius_mm / edge)) +
             "\" fill=\"#FFFFFF\" stroke=\"#444\" stroke-dasharray=\"4 3\"/>";
    // The scale: nm on the left of the bar, waves on the right.
    for (int k = 0; k < scale_steps; ++k) {
        const double a = s0 + (s1 - s0) * k / scale_steps, b = s0 + (s1 - s0) * (k + 1) / scale_steps;
        s += "<rect x=\"" + n1(scale_x) + "\" y=\"" + n1(scale_y(b)) + "\" width=\"" + n1(scale_width) + "\" height=\"" +
             n1(scale_y(a) - scale_y(b) + 0.6) + "\" fill=\"" + tone((a + b) / 2) + "\"/>";
    }
    s += "<rect x=\"" + n1(scale_x) + "\" y=\"" + n1(scale_top) + "\" width=\"" + n1(scale_width) + "\" height=\"" +
         n1(scale_bottom - scale_top) + "\" fill=\"none\" stroke=\"#444\"/>";
    const double step = ticks.at.size() > 1 ? ticks.at[1] - ticks.at[0] : 1;
    const int wave_decimals = std::clamp(static_cast<int>(std::ceil(-std::log10(step / 560))) + 1, 2, 6);
    for (std::size_t i = 0; i < ticks.at.size(); ++i) {
        const double y = scale_y(ticks.at[i]);
        s += "<text x=\"" + n1(scale_x - 6) + "\" y=\"" + n1(y + 4.5) + "\" text-anchor=\"end\">" + escaped(ticks.labels[i]) + "</text>";
        std::string waves = fixed_decimals(ticks.at[i] / 560, wave_decimals);
        if (waves.find_first_not_of("-0.") == std::string::npos) waves = "0";
        if (waves.front() == '-') waves.replace(0, 1, "\xE2\x88\x92");
        s += "<text x=\"" + n1(scale_x + scale_width + 6) + "\" y=\"" + n1(y + 4.5) + "\">" + waves + "</text>";
    }
    s += "<text x=\"" + n1(scale_x - 60) + "\" y=\"" + n1(scale_bottom + 22) + "\">nm</text>";
    s += "<text x=\"" + n1(scale_x + scale_width + 6) + "\" y=\"" + n1(scale_bottom + 22) + "\">waves</text>";
    s += "<text x=\"" + n1(scale_x + scale_width / 2) + "\" y=\"18\" text-anchor=\"middle\">glass high</text>";
    s += "<text x=\"" + n1(scale_x + scale_width / 2) + "\" y=\"" + n1(scale_bottom + 40) + "\" text-anchor=\"middle\">glass low</text>";
    return s + "</g></svg>";
}

}  // namespace knifeedge::analysis
