// Report in, HTML text out: per mirror the latest sitting's figures in
// words, its profile, its Couder criterion with the Millies-Lacroix plot and
// its readings against theory, every test's profile and criterion, the
// figures over time and the table of the averaged readings; each figure an
// SVG of svg_figure with a text alternative.  Texts are escaped; numbers are
// written with "." whatever the locale.
#include "analysis/report_html.h"

#include <algorithm>
#include <cmath>

#include "analysis/counted_words.h"
#include "analysis/html_text.h"
#include "analysis/report_html_parts.h"
#include "analysis/uncertain_text.h"
#include "analysis/report_text.h"
#include "reduction/shortest_text.h"

namespace knifeedge::analysis {
namespace {

// Reads the last sitting without a check, so the mirror must have at least one; mirror_html calls
// it only then.
std::string zone_table(const MirrorReport& m) {
    const SittingEntry& s = m.sittings.back();
    // The seven headings stand in the order of the cells that each row gets below. A column added
    // here needs its cell there too, or the figures slide under the wrong heading.
    std::string t = "<table><caption>Averaged readings of sitting " + std::to_string(s.sitting) + " (" +
                    counted(static_cast<long long>(s.sets.size()), CountedWord::set) + ")</caption><thead><tr><th scope=\"col\">zone</th>"
                    "<th scope=\"col\">outer radius (mm)</th><th scope=\"col\">mean reading (mm)</th>"
                    "<th scope=\"col\">SD (mm)</th><th scope=\"col\">SE (mm)</th><th scope=\"col\">height SE (waves)</th>"
                    "<th scope=\"col\">flagged</th></tr></thead><tbody>";
    // mean_mm sets the number of rows. The profile's radii are read one place further on, past
    // index 0, so radius_mm must hold at least one entry more: the row z = 0 shows zone 1 with
    // radius_mm[1].
    for (std::size_t z = 0; z < s.mean_mm.size(); ++z) {
        std::string flags;
        // Flags number the zones from 1 while z counts from 0, hence the + 1 in the comparison.
        // Flags from tests 3 and 5 on one zone give "test 3, test 5".
        for (const SittingFlag& f : s.flagged)
            if (f.zone == static_cast<int>(z) + 1) flags += (flags.empty() ? "test " : ", test ") + std::to_string(f.test);
        // The lists of errors may be shorter than mean_mm, or empty; a zone beyond their end shows
        // "-" instead of reading past it. fixed_text gives the same "-" for a value that is not
        // finite.
        auto at = [&](const std::vector<double>& v, int d) { return z < v.size() ? fixed_text(v[z], d) : "-"; };
        t += "<tr><td>" + std::to_string(z + 1) + "</td><td>" + fixed_text(s.profile.radius_mm[z + 1], 2) + "</td><td>" +
             fixed_text(s.mean_mm[z], 4) + "</td><td>" + at(s.sd_mm, 4) + "</td><td>" + at(s.se_mm, 4) + "</td><td>" +
             at(s.height_se_waves, 4) + "</td><td>" + (flags.empty() ? "-" : flags) + "</td></tr>";
    }
    return t + "</tbody></table>";
}

// The sitting's figures in words, each with its standard error on it; the
// P-V as the curve shows it (lambda/n) and in waves with its error.
std::string figures_summary(const SittingEntry& s) {
    const Figures& f = s.figures;
    const FigureErrors& e = s.errors;
    // An absent figure becomes "-" and its error is dropped with it; an absent error is handed on
    // to uncertain_text as it is.
    auto pm = [](std::optional<double> v, std::optional<double> err, int decimals) {
        return v ? uncertain_text(*v, err, decimals) : std::string("-");
    };
    // The P-V's error in waves from the one of n: d(1/n) = dn / n^2.
    auto pv = [&](std::optional<float> n, std::optional<double> n_se, const char* where) {
        // Without n there is nothing to invert, so words take the place of both the figure and its
        // error.
        if (!n) return std::string("P-V not closed ") + where;
        // n is the denominator of λ/n: n = 8 is 1/8 = 0.125 waves. A standard error of 0.4 in n
        // then becomes 0.4 / 64 = 0.00625 waves. The cast comes before the product, so the square
        // is formed in double.
        const double waves = 1.0 / *n;
        std::optional<double> se;
        if (n_se) se = *n_se / (static_cast<double>(*n) * *n);
        return "P-V " + uncertain_text(waves, se, 4) + " λ " + where + " (λ/" + shortest_text(*n) + " as the curve shows it)";
    };
    // Stays empty for a sitting without a criterion, and the sentence then ends after the Maréchal
    // verdict. "passed" comes from the stored verdict, not from the printed figure, so rounding in
    // the text cannot change it.
    std::string couder;
    if (f.couder)
        couder = "; Couder criterion: largest |TA|/ρ " + pm(f.couder->largest, e.couder_largest, 2) + " in zone " +
                 std::to_string(f.couder->worst_zone) + ", " + (f.couder->pass ? "passed" : "not passed");
    // The time is a string and goes through escaped before it enters the markup; the rest is built
    // from numbers and fixed words. The corrected percentage is written only when there is one, so
    // no empty bracket appears.
    return "<p class=\"summary\">Sitting " + std::to_string(s.sitting) + " of " + escaped(s.time) + ", " +
           counted(static_cast<long long>(s.sets.size()), CountedWord::set) + ": " +
           pv(f.pv_surface_lambda_n, e.pv_surface_lambda_n, "on the glass") + ", " +
           pv(f.pv_wavefront_lambda_n, e.pv_wavefront_lambda_n, "on the wavefront") + "; RMS wavefront " +
           pm(f.profile.rms_wavefront_waves, e.rms_wavefront_waves, 4) + " λ (about " +
           wave_fraction(f.profile.rms_wavefront_waves) + ") against the reference sphere, " +
           pm(f.profile.rms_best_focus_waves, e.rms_best_focus_waves, 4) + " λ (about " +
           wave_fraction(f.profile.rms_best_focus_waves) + ") at the best focus; Strehl " +
           pm(f.profile.strehl, e.strehl, 4) + "; best-fitting conic " + pm(f.best_fit_conic, e.best_fit_conic, 4) +
           (f.correction_percent ? " (" + fixed_text(f.correction_percent, 0) + " % corrected)" : std::string()) +
           ". Rayleigh: " + (f.profile.rayleigh ? "met" : "not met") + "; Maréchal: " +
           (f.profile.marechal ? "met" : "not met") + couder + ".</p>";
}

// The column is at least 720 px on a screen that has them, the figures
// take its whole width, on screen and in print.
constexpr const char* style = R"(<style>
body{font-family:sans-serif;color:#111;max-width:62em;min-width:0;margin:1em auto;padding:0 1em}
main{min-width:min(100%,720px)}
svg.figure{width:100%;height:auto;display:block;margin:0.5em 0}
.tester-row{display:flex;flex-wrap:wrap;gap:8px}figure.tester{margin:0}
figure.tester figcaption{font-size:smaller;max-width:320px}
table{border-collapse:collapse;margin:0.5em 0;max-width:100%;display:block;overflow-x:auto}
th,td{border:1px solid #999;padding:0.15em 0.5em;text-align:right}
caption{text-align:left;font-weight:bold}
section.mirror{break-after:page}
h2,h3{break-after:avoid}
svg,table{break-inside:avoid}
@page{size:A4;margin:15mm}
@media print{body{max-width:none;margin:0;padding:0;font-size:10pt}table{display:table}}
</style>)";

// The tests whose readings came from a fixed-source tester, converted to a
// moving source's before their reduction; nothing when there are none.
std::string fixed_source_note(const MirrorReport& m) {
    std::string tests;
    for (const TestEntry& t : m.tests) {
        if (t.record->run.source != LightSource::fixed) continue;
        // Reads test/sitting, as the lines of the plain text report do: test 7 of sitting 2 is
        // "test 7/2".
        tests += (tests.empty() ? "" : ", ") + std::string("test ") + std::to_string(t.record->test) + "/" +
                 std::to_string(t.sitting);
    }
    // An empty string adds nothing to the page, so a mirror with no such test gets no paragraph.
    if (tests.empty()) return {};
    return "<p class=\"fixed-source\">Fixed source (the readings converted to a moving source's): " + tests +
           ".</p>";
}

// One text for the whole page, added once by report_html_tail. Its figures hang together: an RMS
// of 1/14 wave gives exp(−(2π/14)²) = exp(−0.201), about 0.82. For D 150 and F 1200, ρ = 1.22 ·
// 0.00056 mm · 8 = 0.00547 mm, and with R = 2400 mm a zone of mean radius 70 mm may depart by ρR/h
// = 0.187 mm. A change to a limit in the reduction must be repeated in these words.
constexpr const char* explanations = R"(<h2>How to read this report</h2>
<p><strong>The profile</strong> is the program's own: height 0 at the centre and the reduced height at each zone's outer radius, straight between. The wavefront error is twice the surface error. P-V λ/n are the figures the curve shows, rounded as it rounds them.</p>
<p><strong>RMS against the reference sphere</strong> removes only the mean (piston) of the wavefront over the mirror's area. <strong>RMS at best focus</strong> also removes the best-fitting r² term: the focus a star test would choose. Quote the best-focus RMS and its Strehl ratio; they are the figures mirror makers compare.</p>
<p><strong>Strehl</strong> is exp(−(2πσ)²) of the best-focus RMS σ (Mahajan). The Rayleigh limit is a wavefront P-V of λ/4; the Maréchal criterion an RMS of λ/14, a Strehl of about 0.8.</p>
<p><strong>Averaged sets</strong>: the readings of one sitting's sets are averaged zone by zone and reduced again. The band is one standard error of each zone's height, propagated through the reduction; the ± figures are standard errors, the zones' standard errors propagated through the reduction in the same way. When they are small against the difference you want to see, the sitting has enough sets.</p>
<p><strong>The Couder criterion</strong> asks of each zone how far its light misses the best focus: a zone whose centre of curvature stands δ from the ideal reading of the target conic sends its rays TA = (δ − c)·h/R from the axis at a focus shifted by c, with h the zone's mean radius and R the radius of curvature. The criterion divides TA by ρ = 1.22 λ f/D, the radius of the first dark ring of the star's image (λ = 5600 Å), and takes c where the largest |TA|/ρ is least. The mirror passes when every zone's light falls inside the ring: the largest |TA|/ρ at most 1.</p>
<p><strong>The Millies-Lacroix plot</strong> shows the same on the knife's scale: each zone's reading less its ideal reading and c, against the zone's radius, between the two curves ±ρR/h, the departure at which |TA| = ρ. A point outside them is a zone that fails; the error bars are one standard error of the zone's mean reading.</p>
<p><strong>Readings against theory</strong>: every set's reading of each zone as a cross, their mean with its standard error, and the readings the target conic and the best-fitting conic would give. A cross far from its zone's others is a reading to take again.</p>
<p><strong>Over time</strong>: each test is a dot, each sitting's average a point of the line, with the limit drawn as a dashed line.</p>
)";

}  // namespace

// Leaves html, body and main open; report_html_tail closes them. A caller that puts the page
// together from its parts must write the sections between the two.
std::string report_html_head() {
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                       "<title>knifeedge figuring report</title>";
    // Must go in before the head is closed below. With the rules inside the page, no style sheet
    // has to be fetched.
    html += style;
    return html + "</head><body><main><h1>Figuring report</h1>";
}

// i goes into the figures' ids, so two mirrors on one page need different values. The section is
// opened and closed here, and the style's page break after section.mirror relies on that class.
std::string mirror_html(const MirrorReport& m, std::size_t i, const MirrorAdditions& additions) {
    std::string html = "<section class=\"mirror\"><h2>Mirror " + escaped(mirror_line(m.mirror)) + "</h2>";
    html += "<p>" + counted(static_cast<long long>(m.tests.size()), CountedWord::test) + " in " +
            counted(static_cast<long long>(m.sittings.size()), CountedWord::sitting) + ".</p>";
    html += fixed_source_note(m);
    // What follows in this block shows the latest sitting, so a mirror without sittings skips it;
    // its tests and the figures over time are still written further down.
    if (!m.sittings.empty()) {
        html += figures_summary(m.sittings.back());
        html += "<h3>The latest sitting's profile</h3>" + latest_profile_figure(m, i);
        html += "<h3>The glass at the best focus</h3>" + extremes_sentence(m.sittings.back(), m.mirror.mirror.conic_constant) +
                surface_map_figure(m, i, additions.map_error);
        html += "<h3>The Couder criterion and the Millies-Lacroix plot</h3>" + criterion_section(m, i);
        html += "<h3>Readings against theory</h3>" + readings_figure(m, i);
    }
    html += "<h3>Every test</h3>" + every_test_figure(m, i) + every_test_criterion_table(m);
    html += "<h3>Over time</h3>" + over_time_figures(m, i);
    // The guard is repeated because zone_table reads the last sitting as well; the table stands
    // apart from the block above so that it comes after the figures over time.
    if (!m.sittings.empty()) html += zone_table(m);
    // The pictures go in as markup, without escaping, so the caller must hand over complete
    // elements: one left open would take in the end of the section.
    return html + additions.pictures + "</section>";
}

std::string report_html_tail(const Report& report) {
    // The explanations follow even when there are no mirrors. The conditional gives a plain
    // character pointer, and the std::string around it is what makes the + with the next pointer
    // possible.
    return std::string(report.mirrors.empty() ? "<p>No tests.</p>" : "") + explanations + "</main></body></html>\n";
}

// The empty list leaves each mirror past its end, so the loop in the other overload gives each one
// default additions.
std::string report_html(const Report& report) { return report_html(report, {}); }

std::string report_html(const Report& report, const std::vector<MirrorAdditions>& additions) {
    std::string html = report_html_head();
    // Additions are matched to mirrors by position alone. The list may be shorter than the
    // mirrors, and entries beyond the last mirror are not used.
    for (std::size_t i = 0; i < report.mirrors.size(); ++i)
        html += mirror_html(report.mirrors[i], i, i < additions.size() ? additions[i] : MirrorAdditions{});
    return html + report_html_tail(report);
}

}  // namespace knifeedge::analysis
