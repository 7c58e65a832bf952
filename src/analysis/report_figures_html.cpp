// A mirror's tests and sittings in; the figures of its profiles and of its
// figures over time out, as svg_figure draws them: the latest sitting's
// surface and wavefront with the height band and the sitting before, every
// test's wavefront from the palest (oldest) to the darkest (newest), and
// P-V, RMS and Strehl of each test and each sitting's average by date.
#include <algorithm>
#include <cmath>

#include "analysis/counted_words.h"
#include "analysis/report_html_parts.h"
#include "analysis/report_text.h"
#include "analysis/svg_figure.h"

namespace knifeedge::analysis {
namespace {

// Turns heights on the glass into wavefront error, the same factor of 2 that profile_figures
// applies before it takes P-V and RMS: 0.05 waves of glass become 0.10 of wavefront. The vector
// comes in by value, so the report's own profile stays as it is.
std::vector<double> doubled(std::vector<double> v) {
    for (double& x : v) x *= 2;
    return v;
}

// The mirror's index keeps the ids of different mirrors apart: index 2 and "profile" give
// "m2-profile".
std::string id_of(std::size_t index, const std::string& name) { return "m" + std::to_string(index) + "-" + name; }

// A figure of the tests (marks) and the sittings' averages (a line) against
// the date, with one limit line.
template <typename Get>
std::string over_time(const MirrorReport& m, std::size_t index, const std::string& name, Quantity quantity,
                      double limit, const std::string& limit_label, Get get) {
    Curve tests{"each test", {Colour::grey, Mark::circle, false}, {}, {}, {}};
    Curve averages{"each sitting's average", {Colour::vermillion, Mark::square, true, false, false, 2}, {}, {}, {}};
    // A test without a UTC time has no place on the date axis and is passed over. Time and figure
    // are pushed together, since the two vectors are matched by position. Dropped tests are marked
    // too.
    for (const TestEntry& t : m.tests)
        if (t.record->utc_s) tests.x.push_back(static_cast<double>(*t.record->utc_s)), tests.y.push_back(get(t.figures));
    // An average stands at the time of its sitting's last test, which build_report copies into the
    // entry even when that test was dropped.
    for (const SittingEntry& s : m.sittings)
        if (s.utc_s) averages.x.push_back(static_cast<double>(*s.utc_s)), averages.y.push_back(get(s.figures));
    FigureSpec f;
    f.id = id_of(index, name);
    // Here the name is also the axis label, so it can hold blanks and hyphens: index 2 with "P-V
    // wavefront" ends as "m2_P_V_wavefront".
    std::replace_if(f.id.begin(), f.id.end(), [](char c) { return c == ' ' || c == '-'; }, '_');
    f.title = name + " over time";
    f.description = name + " of each test (grey dots) and of each sitting's average (line with squares) against the "
                           "date; the dashed line marks " + limit_label + ".";
    // Seconds become whole days since 1970: 90000 / 86400 is 1.04, so day 1. The floor matters
    // before 1970, where a cast alone would round towards zero and put -1 s on day 0 instead of
    // day -1.
    for (std::size_t k = 0; k < averages.x.size(); ++k)
        f.description += " " + date_of_day(static_cast<long long>(std::floor(averages.x[k] / 86400))) + ": " +
                         fixed_text(averages.y[k], 3) + ".";
    f.x = {"date (UTC)", Quantity::plain, true, false};
    f.y = {name, quantity, false, true};
    f.levels = {{limit_label, {Colour::green, Mark::none, true, true}, limit}};
    f.curves = {tests, averages};
    return svg_figure(f);
}

}  // namespace

// Needs at least one sitting, as back() on an empty vector is undefined. A mirror whose sets were
// all dropped has tests but no sittings.
std::string latest_profile_figure(const MirrorReport& m, std::size_t index) {
    const SittingEntry& s = m.sittings.back();
    // The one before in the list, not by number: build_report leaves out sittings without a set,
    // so sitting 3 may be compared with sitting 1.
    const SittingEntry* before = m.sittings.size() > 1 ? &m.sittings[m.sittings.size() - 2] : nullptr;
    const std::vector<double>& glass = s.profile.height_waves;
    // The band starts with both edges on the surface curve and is in glass heights, so it belongs
    // to that curve and not to the doubled wavefront.
    Band band{"one standard error of the glass's height", Colour::blue, s.profile.radius_mm, glass, glass};
    // Entry z of the errors belongs to profile point z + 1, because point 0 is the centre, fixed
    // at height 0, where the band keeps no width. An error of 0.01 on a height of 0.05 gives 0.04
    // to 0.06.
    for (std::size_t z = 0; z < s.height_se_waves.size() && z + 1 < glass.size(); ++z) {
        band.upper[z + 1] += s.height_se_waves[z];
        band.lower[z + 1] -= s.height_se_waves[z];
    }
    FigureSpec f;
    f.id = id_of(index, "profile");
    f.title = "Profile of sitting " + std::to_string(s.sitting) + " (" + s.time + ")";
    f.description = "Surface (thin line, circles) and wavefront (thick line, squares) error against the radius, from "
                    "the centre to the edge; the shaded band is one standard error of each zone's height; the dashed "
                    "line is the previous sitting's wavefront.  Wavefront P-V " +
                    fixed_text(s.figures.profile.pv_wavefront_waves, 3) + " waves, RMS " +
                    fixed_text(s.figures.profile.rms_wavefront_waves, 3) + " waves.";
    f.x = {"radius", Quantity::length, false, true};
    f.y = {"error", Quantity::waves, false, true};
    // A sitting of one set has no standard errors, and its band would have no width.
    if (!s.height_se_waves.empty()) f.bands.push_back(band);
    if (before)
        f.curves.push_back({"previous sitting's wavefront", {Colour::black, Mark::none, true, true}, before->profile.radius_mm,
                            doubled(before->profile.height_waves), {}});
    f.curves.push_back({"surface", {Colour::blue, Mark::circle, true, false, false, 1.5}, s.profile.radius_mm, glass, {}});
    f.curves.push_back({"wavefront", {Colour::vermillion, Mark::square, true, false, false, 2.5}, s.profile.radius_mm, doubled(glass), {}});
    return svg_figure(f);
}

std::string every_test_figure(const MirrorReport& m, std::size_t index) {
    FigureSpec f;
    f.id = id_of(index, "history");
    f.title = "Every test's wavefront profile";
    f.description = counted(static_cast<long long>(m.tests.size()), CountedWord::test) +
                    ": each one's wavefront error against the radius; the newest is the black line with squares, "
                    "the oldest the palest, the others grey, darker when newer.";
    f.x = {"radius", Quantity::length, false, true};
    f.y = {"wavefront error", Quantity::waves, false, true};
    const std::size_t n = m.tests.size();
    for (std::size_t k = 0; k < n; ++k) {
        const TestEntry& t = m.tests[k];
        Curve c{"", {Colour::pale_grey, Mark::none, true, false, false, 1.2}, t.profile.radius_mm,
                doubled(t.profile.height_waves), {}};
        // Tested before the oldest, so a mirror's only test is drawn as the newest.
        if (k + 1 == n) {
            c.look = {Colour::black, Mark::square, true, false, false, 2};
            c.label = "newest test, " + t.record->time;
        } else if (k == 0) {
            c.look.dotted = true;
            c.label = "oldest test, " + t.record->time;
        } else if (n > 2 && 2 * k >= n) {
            c.look.colour = Colour::grey;
        }
        f.curves.push_back(std::move(c));
    }
    // The newest drawn last, over the others; the legend in time order.
    return svg_figure(f);
}

// The P-V and RMS limits are the constants behind the verdicts in profile_figures, so line and
// verdict agree. A test without a Couder figure yields NAN, which keeps its dates and values
// paired.
std::string over_time_figures(const MirrorReport& m, std::size_t index) {
    return over_time(m, index, "P-V wavefront", Quantity::waves, rayleigh_limit_waves, "Rayleigh λ/4",
                     [](const Figures& f) { return f.profile.pv_wavefront_waves; }) +
           over_time(m, index, "RMS best focus", Quantity::waves, marechal_limit_waves, "Maréchal λ/14",
                     [](const Figures& f) { return f.profile.rms_best_focus_waves; }) +
           over_time(m, index, "Strehl", Quantity::plain, 0.8, "Maréchal 0.8",
                     [](const Figures& f) { return f.profile.strehl; }) +
           over_time(m, index, "Couder criterion", Quantity::plain, 1, "Couder limit |TA|/ρ = 1",
                     [](const Figures& f) { return f.couder ? f.couder->largest : NAN; });
}

}  // namespace knifeedge::analysis
