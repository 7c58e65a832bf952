// Report in, HTML text out.  Each figure is an SVG drawn on a fixed 600 x 260
// viewBox: the data's range mapped onto the plot area with a margin for the
// axis labels.  Texts are escaped; numbers are written with "." whatever
// the locale.
#include "analysis/report_html.h"

#include <algorithm>
#include <cmath>

#include "analysis/report_text.h"
#include "reduction/shortest_text.h"

namespace knifeedge::analysis {
namespace {

// The length of the well-formed UTF-8 sequence at s[at] (shortest form, no
// surrogate, at most U+10FFFF); 0 when the bytes there are not one.
std::size_t utf8_length(const std::string& s, std::size_t at) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    if (at + n > s.size() || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    return n;
}

// Text for HTML and SVG: the markup characters as references, and bytes
// that are not UTF-8 (a time edited in a results file) or control
// characters as U+FFFD, which the page's charset and HTML both allow.
std::string escaped(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        switch (c) {
            case '&': out += "&amp;"; continue;
            case '<': out += "&lt;"; continue;
            case '>': out += "&gt;"; continue;
            case '"': out += "&quot;"; continue;
            default: break;
        }
        if (c >= 0x80) {
            const std::size_t n = utf8_length(s, i);
            if (n == 0) {
                out += "\xEF\xBF\xBD";  // U+FFFD
            } else {
                out.append(s, i, n);
                i += n - 1;
            }
        } else if ((c < 0x20 && c != '\t' && c != '\n') || c == 0x7F) {
            out += "\xEF\xBF\xBD";  // U+FFFD
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string num(double v) { return fixed_text(v, 2); }

// A plot area: x and y ranges onto the viewBox less its margins.
struct Plot {
    double x0, x1, y0, y1;
    static constexpr double left = 60, right = 590, top = 15, bottom = 225;
    double x(double v) const { return x1 == x0 ? left : left + (v - x0) / (x1 - x0) * (right - left); }
    double y(double v) const { return y1 == y0 ? bottom : bottom - (v - y0) / (y1 - y0) * (bottom - top); }
};

std::string svg_open(const std::string& id, const std::string& title, const std::string& desc) {
    return "<svg viewBox=\"0 0 600 260\" role=\"img\" aria-labelledby=\"" + id + "-t " + id + "-d\">"
           "<title id=\"" + id + "-t\">" + escaped(title) + "</title><desc id=\"" + id + "-d\">" + escaped(desc) +
           "</desc>";
}

std::string axes(const Plot& p, const std::string& x_label, const std::string& y_label) {
    std::string s = "<g class=\"axes\"><line x1=\"60\" y1=\"225\" x2=\"590\" y2=\"225\"/>"
                    "<line x1=\"60\" y1=\"15\" x2=\"60\" y2=\"225\"/>";
    for (int k = 0; k <= 4; ++k) {
        const double yv = p.y0 + (p.y1 - p.y0) * k / 4, xv = p.x0 + (p.x1 - p.x0) * k / 4;
        s += "<text x=\"55\" y=\"" + num(p.y(yv) + 4) + "\" text-anchor=\"end\">" + fixed_text(yv, 3) + "</text>";
        s += "<text x=\"" + num(p.x(xv)) + "\" y=\"240\" text-anchor=\"middle\">" + fixed_text(xv, 1) + "</text>";
    }
    s += "<text x=\"325\" y=\"256\" text-anchor=\"middle\">" + escaped(x_label) + "</text>";
    s += "<text x=\"12\" y=\"120\" transform=\"rotate(-90 12 120)\" text-anchor=\"middle\">" + escaped(y_label) +
         "</text></g>";
    return s;
}

std::string polyline(const Plot& p, const std::vector<double>& xs, const std::vector<double>& ys,
                     const std::string& attributes) {
    std::string s = "<polyline fill=\"none\" " + attributes + " points=\"";
    for (std::size_t i = 0; i < xs.size() && i < ys.size(); ++i) s += num(p.x(xs[i])) + "," + num(p.y(ys[i])) + " ";
    return s + "\"/>";
}

std::string hline(const Plot& p, double v, const std::string& label) {
    return "<line class=\"limit\" x1=\"60\" x2=\"590\" y1=\"" + num(p.y(v)) + "\" y2=\"" + num(p.y(v)) +
           "\"/><text class=\"limit\" x=\"585\" y=\"" + num(p.y(v) - 3) + "\" text-anchor=\"end\">" + escaped(label) +
           "</text>";
}

std::vector<double> doubled(std::vector<double> v) {
    for (double& x : v) x *= 2;
    return v;
}

void widen(double& low, double& high) {
    if (high - low < 1e-6) {
        low -= 0.05;
        high += 0.05;
    }
}

std::string latest_profile(const MirrorReport& m, std::size_t index) {
    const SittingEntry& s = m.sittings.back();
    const SittingEntry* before = m.sittings.size() > 1 ? &m.sittings[m.sittings.size() - 2] : nullptr;
    const std::vector<double> glass = s.profile.height_waves, wave = doubled(glass);
    std::vector<double> upper = glass, lower = glass;
    for (std::size_t z = 0; z < s.height_se_waves.size() && z + 1 < glass.size(); ++z) {
        upper[z + 1] += s.height_se_waves[z];
        lower[z + 1] -= s.height_se_waves[z];
    }
    double lo = 0, hi = 0;
    for (const std::vector<double>* v : std::initializer_list<const std::vector<double>*>{&wave, &upper, &lower}) {
        lo = std::min(lo, *std::min_element(v->begin(), v->end()));
        hi = std::max(hi, *std::max_element(v->begin(), v->end()));
    }
    if (before)
        for (double h : before->profile.height_waves) lo = std::min(lo, 2 * h), hi = std::max(hi, 2 * h);
    widen(lo, hi);
    const Plot p{0, s.profile.radius_mm.back(), lo, hi};
    const std::string id = "m" + std::to_string(index) + "-profile";
    std::string svg = svg_open(id, "Profile of sitting " + std::to_string(s.sitting) + " (" + s.time + ")",
                               "Surface (solid) and wavefront (thick) error in waves against the radius in mm, "
                               "from the centre to the edge; the shaded band is one standard error of each zone's "
                               "height; the dashed line is the previous sitting's wavefront.  Wavefront P-V " +
                                   fixed_text(s.figures.profile.pv_wavefront_waves, 3) + " waves, RMS " +
                                   fixed_text(s.figures.profile.rms_wavefront_waves, 3) + " waves.");
    svg += axes(p, "radius (mm)", "error (waves)");
    std::string band = "<polygon class=\"band\" points=\"";
    for (std::size_t i = 0; i < upper.size(); ++i) band += num(p.x(s.profile.radius_mm[i])) + "," + num(p.y(upper[i])) + " ";
    for (std::size_t i = lower.size(); i-- > 0;) band += num(p.x(s.profile.radius_mm[i])) + "," + num(p.y(lower[i])) + " ";
    svg += band + "\"/>";
    if (before) svg += polyline(p, before->profile.radius_mm, doubled(before->profile.height_waves), "class=\"before\"");
    svg += polyline(p, s.profile.radius_mm, glass, "class=\"glass\"");
    svg += polyline(p, s.profile.radius_mm, wave, "class=\"wave\"");
    return svg + "</svg>";
}

std::string all_profiles(const MirrorReport& m, std::size_t index) {
    double lo = 0, hi = 0, r = 0;
    for (const TestEntry& t : m.tests) {
        for (double h : t.profile.height_waves) lo = std::min(lo, 2 * h), hi = std::max(hi, 2 * h);
        r = std::max(r, t.profile.radius_mm.back());
    }
    widen(lo, hi);
    const Plot p{0, r, lo, hi};
    const std::string id = "m" + std::to_string(index) + "-history";
    std::string svg = svg_open(id, "Every test's wavefront profile",
                               std::to_string(m.tests.size()) +
                                   " tests' wavefront error in waves against the radius in mm; the newest is the "
                                   "darkest line, the oldest the palest.");
    svg += axes(p, "radius (mm)", "wavefront error (waves)");
    const std::size_t n = m.tests.size();
    for (std::size_t k = 0; k < n; ++k) {
        const int grey = n < 2 ? 0 : static_cast<int>(200 - 200.0 * k / (n - 1));
        svg += polyline(p, m.tests[k].profile.radius_mm, doubled(m.tests[k].profile.height_waves),
                        "stroke=\"rgb(" + std::to_string(grey) + "," + std::to_string(grey) + "," +
                            std::to_string(grey) + ")\" stroke-width=\"1.5\"");
    }
    return svg + "</svg>";
}

// A figure of the tests (dots) and the sittings' averages (a line) against
// the date, with one limit line.
template <typename Get>
std::string over_time(const MirrorReport& m, std::size_t index, const std::string& name, const std::string& unit,
                      double limit, const std::string& limit_label, Get get) {
    std::vector<std::pair<double, double>> tests, averages;
    for (const TestEntry& t : m.tests)
        if (t.record->utc_s) tests.emplace_back(*t.record->utc_s / 86400.0, get(t.figures));
    for (const SittingEntry& s : m.sittings)
        if (s.utc_s) averages.emplace_back(*s.utc_s / 86400.0, get(s.figures));
    double lo = limit, hi = limit, t0 = 0, t1 = 0;
    bool first = true;
    for (const auto* v : {&tests, &averages})
        for (const auto& [t, y] : *v) {
            lo = std::min(lo, y), hi = std::max(hi, y);
            if (first) t0 = t1 = t, first = false;
            t0 = std::min(t0, t), t1 = std::max(t1, t);
        }
    lo = std::min(lo, 0.0);
    widen(lo, hi);
    if (t1 - t0 < 1) t1 = t0 + 1;
    const Plot p{0, t1 - t0, lo, hi * 1.05};
    std::string id = "m" + std::to_string(index) + "-" + name;
    std::replace_if(id.begin(), id.end(), [](char c) { return c == ' ' || c == '-'; }, '_');
    std::string desc = name + " of each test (dots) and of each sitting's average (line) against the days since the "
                              "first test; the line marks " + limit_label + ".";
    for (const auto& [t, y] : averages) desc += " Day " + fixed_text(t - t0, 1) + ": " + fixed_text(y, 3) + ".";
    std::string svg = svg_open(id, name + " over time", desc);
    svg += axes(p, "days since the first test", name + unit);
    svg += hline(p, limit, limit_label);
    for (const auto& [t, y] : tests)
        svg += "<circle class=\"test\" cx=\"" + num(p.x(t - t0)) + "\" cy=\"" + num(p.y(y)) + "\" r=\"3\"/>";
    std::vector<double> xs, ys;
    for (const auto& [t, y] : averages) xs.push_back(t - t0), ys.push_back(y);
    svg += polyline(p, xs, ys, "class=\"average\"");
    return svg + "</svg>";
}

std::string zone_table(const MirrorReport& m) {
    const SittingEntry& s = m.sittings.back();
    std::string t = "<table><caption>Averaged readings of sitting " + std::to_string(s.sitting) + " (" +
                    std::to_string(s.sets.size()) + " sets)</caption><thead><tr><th scope=\"col\">zone</th>"
                    "<th scope=\"col\">outer radius (mm)</th><th scope=\"col\">mean reading (mm)</th>"
                    "<th scope=\"col\">SD (mm)</th><th scope=\"col\">SE (mm)</th><th scope=\"col\">height SE (waves)</th>"
                    "<th scope=\"col\">flagged</th></tr></thead><tbody>";
    for (std::size_t z = 0; z < s.mean_mm.size(); ++z) {
        std::string flags;
        for (const SittingFlag& f : s.flagged)
            if (f.zone == static_cast<int>(z) + 1) flags += (flags.empty() ? "test " : ", test ") + std::to_string(f.test);
        auto at = [&](const std::vector<double>& v, int d) { return z < v.size() ? fixed_text(v[z], d) : "-"; };
        t += "<tr><td>" + std::to_string(z + 1) + "</td><td>" + fixed_text(s.profile.radius_mm[z + 1], 2) + "</td><td>" +
             fixed_text(s.mean_mm[z], 4) + "</td><td>" + at(s.sd_mm, 4) + "</td><td>" + at(s.se_mm, 4) + "</td><td>" +
             at(s.height_se_waves, 4) + "</td><td>" + (flags.empty() ? "-" : flags) + "</td></tr>";
    }
    return t + "</tbody></table>";
}

std::string figures_summary(const SittingEntry& s) {
    const Figures& f = s.figures;
    const FigureErrors& e = s.errors;
    auto pm = [](std::optional<double> v, std::optional<double> err) {
        return fixed_text(v, 4) + (err ? " ± " + fixed_text(err, 4) : std::string());
    };
    auto lam = [](std::optional<float> v, std::optional<double> err) {
        if (!v) return std::string("not closed");
        return "λ/" + shortest_text(*v) + (err ? " ± " + fixed_text(err, 1) : std::string());
    };
    return "<p class=\"summary\">Sitting " + std::to_string(s.sitting) + " of " + escaped(s.time) + ", " +
           std::to_string(s.sets.size()) + (s.sets.size() == 1 ? " set" : " sets") + ": P-V " +
           lam(f.pv_surface_lambda_n, e.pv_surface_lambda_n) + " on the glass, " +
           lam(f.pv_wavefront_lambda_n, e.pv_wavefront_lambda_n) +
           " on the wavefront; RMS wavefront " + pm(f.profile.rms_wavefront_waves, e.rms_wavefront_waves) +
           " waves (reference sphere), " + pm(f.profile.rms_best_focus_waves, e.rms_best_focus_waves) +
           " waves (best focus); Strehl " + pm(f.profile.strehl, e.strehl) + "; best-fitting conic " +
           pm(f.best_fit_conic, e.best_fit_conic) +
           (f.correction_percent ? " (" + fixed_text(f.correction_percent, 0) + " % corrected)" : std::string()) +
           ". Rayleigh: " + (f.profile.rayleigh ? "met" : "not met") + "; Maréchal: " +
           (f.profile.marechal ? "met" : "not met") + ".</p>";
}

constexpr const char* style = R"(<style>
body{font-family:sans-serif;color:#111;max-width:60em;margin:1em auto;padding:0 1em}
svg{width:100%;max-width:600px;height:auto;display:block;margin:0.5em 0}
svg text{font-size:11px;fill:#333}
.axes line{stroke:#444}
.glass{stroke:#1565c0;stroke-width:1.5}
.wave{stroke:#b71c1c;stroke-width:2.5}
.before{fill:none;stroke:#555;stroke-width:1.5;stroke-dasharray:6 4}
.band{fill:#1565c0;fill-opacity:0.2;stroke:none}
.limit{stroke:#2e7d32;stroke-dasharray:3 3}
text.limit{fill:#2e7d32;stroke:none}
.test{fill:#555}
.average{stroke:#b71c1c;stroke-width:2}
table{border-collapse:collapse;margin:0.5em 0}
th,td{border:1px solid #999;padding:0.15em 0.5em;text-align:right}
section.mirror{break-after:page}
h2,h3{break-after:avoid}
svg,table{break-inside:avoid}
@page{size:A4;margin:15mm}
@media print{body{max-width:none;margin:0;font-size:10pt}svg{max-width:125mm}}
</style>)";

constexpr const char* explanations = R"(<h2>How to read this report</h2>
<p><strong>The profile</strong> is the program's own: height 0 at the centre and the reduced height at each zone's outer radius, straight between. The wavefront error is twice the surface error. P-V λ/n are the figures the curve shows, rounded as it rounds them.</p>
<p><strong>RMS against the reference sphere</strong> removes only the mean (piston) of the wavefront over the mirror's area. <strong>RMS at best focus</strong> also removes the best-fitting r² term: the focus a star test would choose. Quote the best-focus RMS and its Strehl ratio; they are the figures mirror makers compare.</p>
<p><strong>Strehl</strong> is exp(−(2πσ)²) of the best-focus RMS σ (Mahajan). The Rayleigh limit is a wavefront P-V of λ/4; the Maréchal criterion an RMS of λ/14, a Strehl of about 0.8.</p>
<p><strong>Averaged sets</strong>: the readings of one sitting's sets are averaged zone by zone and reduced again. The band is one standard error of each zone's height, propagated through the reduction; the ± figures are standard errors, the zones' standard errors propagated through the reduction in the same way. When they are small against the difference you want to see, the sitting has enough sets.</p>
<p><strong>Over time</strong>: each test is a dot, each sitting's average a point of the line, with the limit drawn as a dashed line.</p>
)";

}  // namespace

std::string report_html(const Report& report) { return report_html(report, {}); }

std::string report_html(const Report& report, const std::vector<std::string>& mirror_pictures) {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>knifeedge figuring report</title>";
    html += style;
    html += "</head><body><h1>Figuring report</h1>";
    if (report.mirrors.empty()) html += "<p>No tests.</p>";
    for (std::size_t i = 0; i < report.mirrors.size(); ++i) {
        const MirrorReport& m = report.mirrors[i];
        html += "<section class=\"mirror\"><h2>Mirror " + escaped(mirror_line(m.mirror)) + "</h2>";
        html += "<p>" + std::to_string(m.tests.size()) + " tests in " + std::to_string(m.sittings.size()) +
                " sittings.</p>";
        if (!m.sittings.empty()) {
            html += figures_summary(m.sittings.back());
            html += "<h3>The latest sitting's profile</h3>" + latest_profile(m, i);
        }
        html += "<h3>Every test</h3>" + all_profiles(m, i);
        html += "<h3>Over time</h3>";
        html += over_time(m, i, "P-V wavefront", " (waves)", rayleigh_limit_waves, "Rayleigh λ/4",
                          [](const Figures& f) { return f.profile.pv_wavefront_waves; });
        html += over_time(m, i, "RMS best focus", " (waves)", marechal_limit_waves, "Maréchal λ/14",
                          [](const Figures& f) { return f.profile.rms_best_focus_waves; });
        html += over_time(m, i, "Strehl", "", 0.8, "Maréchal 0.8", [](const Figures& f) { return f.profile.strehl; });
        if (!m.sittings.empty()) html += zone_table(m);
        if (i < mirror_pictures.size()) html += mirror_pictures[i];
        html += "</section>";
    }
    html += explanations;
    return html + "</body></html>\n";
}

}  // namespace knifeedge::analysis
