// A view's option text in, read into its values; the surface of the run,
// the checks of the values against the mirror, the view's figures as lines
// and JSON members, and the picture the views library draws out.
#include "app/simulate_views.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "analysis/test_record.h"
#include "optics/couder_mask.h"
#include "optics/shadowgram.h"
#include "optics/star_views.h"
#include "optics/tester_diffraction.h"

namespace knifeedge {
namespace {

// Strict in the same way as the command's own reader. The test for an empty text covers a value
// that ends at its colon, such as "0.5:", whose second part is empty and is refused rather than
// read as zero.
std::optional<double> number(std::string_view text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The sign is written for positive values too: fixed(1.234, 2) is "+1.23". Callers that want no
// sign cut off the first character with substr(1), which removes a minus just as well, so that
// form suits only values that are not negative.
std::string fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.*f", decimals, v);
    return text;
}

// The radii along the cut whose normals meet the axis at the stage.
std::vector<double> nulled_radii_mm(const optics::Surface& mirror, double offset_mm) {
    std::vector<double> radii;
    const double edge = mirror.diameter_mm() / 2;
    // The radius from centre to edge is scanned in 2000 steps, 0.05 mm each on a 200 mm mirror,
    // starting one step away from the centre. A change of sign between neighbours marks a nulled
    // radius; two crossings within one step cancel out and are not seen.
    const int steps = 2000;
    const auto f = [&](double r) { return optics::null_offset_mm(mirror, r) - offset_mm; };
    double r0 = edge / steps, f0 = f(r0);
    for (int i = 2; i <= steps; ++i) {
        const double r1 = edge * i / steps, f1 = f(r1);
        // Zero counts as not negative, so a crossing that falls exactly on a step is found once:
        // the values -1, 0, 1 change sign between the first two and not between the last two.
        if ((f0 < 0) != (f1 < 0)) {
            double lo = r0, hi = r1;
            // Bisection, where lo keeps the sign of f0 and hi the other one, so the crossing stays
            // between them. Fifty halvings bring a step of 0.05 mm below what a double can tell
            // apart at these radii.
            for (int k = 0; k < 50; ++k) {
                const double mid = (lo + hi) / 2;
                ((f(mid) < 0) == (f0 < 0) ? lo : hi) = mid;
            }
            radii.push_back((lo + hi) / 2);
        }
        r0 = r1;
        f0 = f1;
    }
    return radii;
}

void mirror_json(JsonWriter* f, const optics::Surface& mirror) {
    // The writer may be null, when no JSON is wanted. This function, figure and three test for
    // that themselves, so their callers need not.
    if (!f) return;
    f->key("mirror");
    f->begin_object();
    f->member("diameter_mm", mirror.diameter_mm());
    f->member("radius_of_curvature_mm", mirror.radius_of_curvature_mm());
    f->member("conic", mirror.conic());
    f->end_object();
}

// The figures' member, when they are written.
template <typename T>
void figure(JsonWriter* f, std::string_view name, const T& v) {
    if (f) f->member(name, v);
}

// Three values of the mirror and of the perfect mirror at three points.
void three(JsonWriter* f, std::string_view name, std::string_view at, const double (&points)[3],
           const double (&mirror)[3], const double (&perfect)[3]) {
    // The parameters are references to arrays of exactly three, so an array of another length does
    // not compile and the ends at + 3 are right. The name in at becomes the key of the points.
    if (!f) return;
    f->key(name);
    f->begin_object();
    f->member(at, std::vector<double>(points, points + 3));
    f->member("mirror", std::vector<double>(mirror, mirror + 3));
    f->member("perfect", std::vector<double>(perfect, perfect + 3));
    f->end_object();
}

// Fills the summary and the JSON side by side from the same values. The caller has already opened
// the JSON object; what is begun in here has to be ended in here, or later members would land in
// the wrong place.
void tester_figures(const Run& run, const optics::Surface& mirror, const SimulateView& view,
                    const optics::Tester& tester, SimulateResult& result, JsonWriter* f) {
    figure(f, "view", view.kind == ViewKind::foucault ? "foucault" : "ronchi");
    mirror_json(f, mirror);
    figure(f, "model", view.settings.diffraction ? "diffraction" : "geometric");
    figure(f, "offset_mm", view.offset_mm);
    if (f) {
        f->key("source");
        f->begin_object();
        f->member("shape", tester.source == optics::SourceShape::slit ? "slit" : "pinhole");
        f->member("width_mm", tester.source_width_mm);
        f->end_object();
    }
    std::string& s = result.summary;
    if (view.kind == ViewKind::foucault) {
        figure(f, "cut_mm", view.cut_mm);
        s = "Foucault, the knife at " + fixed(view.offset_mm, 4) + " mm, its edge at " + fixed(view.cut_mm, 4) +
            " mm\n";
        if (f) {
            f->key("zones");
            f->begin_list();
        }
        // For each zone the null offset worked out from the surface at the zone's mean radius is
        // set beside the reading stored in the run. The zone's number is also the index of that
        // reading.
        for (const optics::ZoneOpenings& z : optics::couder_mask(run).zones) {
            const double null = optics::null_offset_mm(mirror, z.mean_mm);
            if (f) {
                f->begin_object();
                f->member("zone", z.zone);
                f->member("inner_mm", z.inner_mm);
                f->member("outer_mm", z.outer_mm);
                f->member("mean_radius_mm", z.mean_mm);
                f->member("null_offset_mm", null);
                f->key("reading_mm");
                f->stored(run.zones.reading[z.zone]);
                f->end_object();
            }
            // The radius loses its sign, while the null and the reading keep theirs, since for
            // these the direction along the axis matters.
            s += "  zone " + std::to_string(z.zone) + " at " + fixed(z.mean_mm, 2).substr(1) + " mm nulls at " +
                 fixed(null, 4) + " mm (its reading " + fixed(run.zones.reading[z.zone], 3) + " mm)\n";
        }
        if (f) f->end_list();
        // Unlike the zones' nulls, which do not depend on where the knife stands, these radii
        // belong to the view's own offset. The list may be empty, or hold several radii.
        const std::vector<double> radii = nulled_radii_mm(mirror, view.offset_mm);
        figure(f, "nulled_radii_mm", radii);
        s += "  the knife nulls the radii";
        if (radii.empty()) s += ": none";
        for (double r : radii) s += " " + fixed(r, 2).substr(1) + " mm";
        s += "\n";
    } else {
        figure(f, "lines_per_mm", view.lines_per_mm);
        // parse_view lets through only a line count above zero, so this division has a finite
        // period to give.
        const double period = 1 / view.lines_per_mm;
        const double edge = mirror.diameter_mm() / 2;
        // The distance between the landing points of the rays from two opposite edges of the
        // mirror. Divided by the period it gives the bands: 0.5 mm across at 4 lines per mm, a
        // period of 0.25 mm, makes 2. Its sign depends on which ray lands on which side, hence the
        // fabs. Only the two edges enter, so bands that turn back in between are not counted.
        const double span = optics::landing_x_mm(mirror, tester, edge, 0) - optics::landing_x_mm(mirror, tester, -edge, 0);
        figure(f, "bands_across", std::fabs(span) / period);
        // Given in lines per inch whichever unit was typed: 4/mm is reported as 101.6.
        s = "Ronchi, " + fixed(view.lines_per_mm * optics::mm_per_inch, 1).substr(1) + " lines per inch at " +
            fixed(view.offset_mm, 3) + " mm: " + fixed(std::fabs(span) / period, 1).substr(1) +
            " periods across the mirror\n";
    }
}

// The star's figures; false and the optics library's reason when it
// cannot make them.
bool star_figures_of(const optics::Surface& mirror, const SimulateView& view, SimulateResult& result,
                     std::string& error, JsonWriter* f) {
    optics::StarOptions options;
    // The library takes the obstruction as a fraction of the diameter: 50 mm on a 200 mm mirror is
    // 0.25.
    options.obstruction = view.settings.obstruction_mm / mirror.diameter_mm();
    options.against_target = view.settings.against_target;
    figure(f, "view", view.kind == ViewKind::star ? "star" : view.kind == ViewKind::psf ? "psf" : "mtf");
    mirror_json(f, mirror);
    figure(f, "obstruction_mm", view.settings.obstruction_mm);
    figure(f, "against", view.settings.against_target ? "target" : "paraboloid");
    // Members written before an exception stay in the writer, so on false the caller has to drop
    // the JSON, as run_simulate_command does.
    try {
        const optics::StarFigures figures = optics::star_figures(mirror, options);
        figure(f, "strehl", figures.strehl);
        figure(f, "best_focus_mm", figures.best_focus_mm);
        three(f, "encircled_energy", "radii_lambda_n", optics::figure_radii_lambda_n, figures.encircled_energy,
              figures.perfect_encircled_energy);
        three(f, "mtf", "nu_over_cutoff", optics::figure_frequencies, figures.mtf, figures.perfect_mtf);
        std::string& s = result.summary;
        s = "the star against the " + std::string(view.settings.against_target ? "target conic" : "paraboloid") +
            ": Strehl " + fixed(figures.strehl, 3).substr(1) + " at best focus, " +
            fixed(figures.best_focus_mm, 4) + " mm from the paraxial focus\n  encircled energy";
        // The energies are fractions, shown in percent: 0.838 becomes "83.8 %". A comma follows
        // the first two entries and a line end the third.
        for (int i = 0; i < 3; ++i)
            s += " " + fixed(100 * figures.encircled_energy[i], 1).substr(1) + " % (perfect " +
                 fixed(100 * figures.perfect_encircled_energy[i], 1).substr(1) + " %) at " +
                 fixed(optics::figure_radii_lambda_n[i], 2).substr(1) + " lambda N" + (i < 2 ? "," : "\n");
        s += "  MTF";
        for (int i = 0; i < 3; ++i)
            s += " " + fixed(figures.mtf[i], 3).substr(1) + " (perfect " + fixed(figures.perfect_mtf[i], 3).substr(1) +
                 ") at " + fixed(optics::figure_frequencies[i], 2).substr(1) + " of the cut-off" + (i < 2 ? "," : "\n");
        if (view.kind == ViewKind::star) {
            // The defocus came in one unit and is reported in both. Millimetres are converted to
            // waves directly; waves are divided by the waves that 1 mm makes, which relies on the
            // two being proportional: at 2 waves per mm, 3 waves are 1.5 mm. The sign is dropped
            // because the star is shown on both sides of focus.
            const double waves = view.defocus_in_mm ? optics::star_defocus_waves(mirror, options, view.defocus)
                                                    : view.defocus;
            figure(f, "defocus_waves", std::fabs(waves));
            figure(f, "defocus_mm", std::fabs(view.defocus_in_mm ? view.defocus
                                                                : view.defocus / optics::star_defocus_waves(mirror, options, 1)));
            s += "  the star " + fixed(std::fabs(waves), 2).substr(1) + " waves P-V inside and outside focus\n";
        }
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace

// Checks the form of the text and which settings go with which view. Limits that depend on the
// mirror have to wait for simulate_view, as no results file has been read yet.
std::optional<SimulateView> parse_view(ViewKind kind, std::string_view text, const SimulateSettings& settings,
                                       std::string& error) {
    SimulateView v;
    v.kind = kind;
    v.settings = settings;
    const auto bad = [&](std::string line) {
        error = std::move(line);
        return std::nullopt;
    };
    const std::size_t colon = text.find(':');
    if (kind == ViewKind::foucault) {
        // Without a colon, substr(0, npos) is the whole text and the cut is 0: "0.5" gives 0.5 and
        // 0, "0.5:-0.1" gives 0.5 and -0.1. The split is at the first colon, so a second one ends
        // up in the cut and makes it fail as a number.
        const auto d = number(text.substr(0, colon));
        const auto k = colon == std::string_view::npos ? std::optional<double>(0) : number(text.substr(colon + 1));
        if (!d || !k) return bad("--foucault takes D[:K], the knife's offset and cut in mm, not \"" + std::string(text) + "\"");
        v.offset_mm = *d;
        v.cut_mm = *k;
    } else if (kind == ViewKind::ronchi) {
        if (colon == std::string_view::npos)
            return bad("--ronchi takes LPI:D, lines per inch (or N/mm) and the offset in mm, not \"" + std::string(text) + "\"");
        std::string_view lines = text.substr(0, colon);
        // The unit needs something in front of it: "4/mm" leaves "4", while a bare "/mm" keeps its
        // text and is then refused as a number.
        const bool per_mm = lines.size() > 3 && lines.substr(lines.size() - 3) == "/mm";
        if (per_mm) lines.remove_suffix(3);
        const auto n = number(lines);
        const auto d = number(text.substr(colon + 1));
        if (!n || !d || *n <= 0)
            return bad("--ronchi takes LPI:D, lines per inch (or N/mm) and the offset in mm, not \"" + std::string(text) + "\"");
        // Stored per millimetre in either case; 100 lines per inch become about 3.94.
        v.lines_per_mm = per_mm ? *n : *n / optics::mm_per_inch;
        v.offset_mm = *d;
    } else if (kind == ViewKind::star) {
        std::string_view amount = text;
        // The suffix decides the unit: "1.5mm" is focuser travel and "1.5" is waves. It has to
        // follow the number directly, because a space left behind would make the number fail.
        v.defocus_in_mm = amount.size() > 2 && amount.substr(amount.size() - 2) == "mm";
        if (v.defocus_in_mm) amount.remove_suffix(2);
        const auto d = number(amount);
        if (!d) return bad("--star takes the defocus in waves P-V, or in mm as 1.5mm, not \"" + std::string(text) + "\"");
        v.defocus = *d;
    }
    if (tester_view(kind)) {
        // The obstruction is judged by its value and not by whether it was given, so
        // "--obstruction 0" passes with the tester's views.
        if (settings.obstruction_mm != 0 || settings.against_target)
            return bad("--obstruction and --against-target go with --star, --psf and --mtf");
    } else if (settings.mask) {
        return bad("--mask goes with --foucault and --ronchi");
    }
    return v;
}

// Builds the surface, checks the view against it, makes the figures and last draws the picture. On
// false, error holds the reason, and result and figures may be partly filled.
bool simulate_view(const Run& run, const SimulateView& view, bool picture, SimulateResult& result, std::string& error,
                   JsonWriter* figures) {
    std::optional<optics::Surface> mirror;
    try {
        // The optional lets the surface be constructed inside the try block and still be used
        // after it.
        mirror.emplace(run);
    } catch (const std::invalid_argument& e) {
        error = std::string("the mirror makes no surface: ") + e.what();
        return false;
    }
    const std::string refusal = view_refusal(*mirror, view);
    // Tested before a figure is made, so a view refused here has added nothing to the JSON.
    if (!refusal.empty()) {
        error = refusal;
        return false;
    }
    if (tester_view(view.kind)) {
        const optics::Tester tester{view.offset_mm, view.settings.source_width_mm, view.settings.source};
        tester_figures(run, *mirror, view, tester, result, figures);
    } else if (!star_figures_of(*mirror, view, result, error, figures)) {
        return false;
    }
    // When no picture is wanted the first operand settles the result, so draw_view is not called
    // and result.picture is left as it was.
    return !picture || draw_view(run, *mirror, view, result.picture, error);
}

}  // namespace knifeedge
