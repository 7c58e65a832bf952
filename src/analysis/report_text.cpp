// Report in, lines of text out: the mirror, then a heading and the tests and
// averages with their figures, each line of a fixed layout so that the
// columns stand under their headings.
#include "analysis/report_text.h"

#include "analysis/number_text.h"
#include "reduction/shortest_text.h"

#include <algorithm>
#include <cmath>

namespace knifeedge::analysis {
namespace {

// The characters of a UTF-8 text ("±" and "é" are two bytes, one column).
std::size_t columns(const std::string& text) {
    // Counts the bytes that are not UTF-8 continuation bytes, which have the form 10xxxxxx. "é" is
    // C3 A9: C3 counts, A9 does not, so "Maréchal" has 9 bytes and 8 columns.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A text already as wide as the column comes back whole, never cut; it pushes the rest of its line
// to the right.
std::string padded(std::string text, std::size_t width) {
    const std::size_t n = columns(text);
    if (n < width) text.append(width - n, ' ');
    return text;
}

// The spaces go in front, so numbers end at the same column. "0.812±0.010" is 12 bytes but 11
// columns and gets two spaces at width 13; counted by bytes it would get one and stand out of
// line.
std::string right(std::string text, std::size_t width) {
    const std::size_t n = columns(text);
    if (n < width) text.insert(0, width - n, ' ');
    return text;
}

std::string lambda_text(std::optional<float> v) { return v ? shortest_text(*v) : "-"; }

// Without an error the value stands alone, as on the lines of single tests, which pass empty
// errors.
std::string with_error(std::optional<double> value, std::optional<double> error, int decimals) {
    std::string text = fixed_text(value, decimals);
    if (error) text += "±" + fixed_text(error, decimals);
    return text;
}

// Lays out tests and averages alike. The widths here belong with the heading in mirror_text:
// changing one moves all later columns away from their titles.
std::string figures_line(const std::string& time, const std::string& what, std::size_t sets, const Figures& f,
                         const FigureErrors& e, const std::string& flags) {
    std::string line = padded(time.empty() ? "-" : time, 26) + padded(what, 12) + right(std::to_string(sets), 4);
    line += right(lambda_text(f.pv_surface_lambda_n), 8) + right(lambda_text(f.pv_wavefront_lambda_n), 8);
    line += right(fixed_text(f.profile.pv_wavefront_waves, 3), 8);
    line += right(with_error(f.profile.rms_wavefront_waves, e.rms_wavefront_waves, 3), 13);
    line += right(with_error(f.profile.rms_best_focus_waves, e.rms_best_focus_waves, 3), 13);
    line += right(with_error(f.profile.strehl, e.strehl, 3), 13);
    line += right(fixed_text(f.best_fit_conic, 3), 8);
    line += right(f.couder ? with_error(f.couder->largest, e.couder_largest, 3) : "-", 13);
    // Each verdict brings its own leading space and a criterion not met leaves no word. The flags
    // end in "; ", so spaces can be left over at the end of the line; the loop below removes them.
    std::string verdicts;
    verdicts += f.profile.rayleigh ? " Rayleigh" : "";
    verdicts += f.profile.marechal ? " Maréchal" : "";
    verdicts += f.couder && f.couder->pass ? " Couder" : "";
    line += "  " + flags + verdicts;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line + '\n';
}

}  // namespace

std::string fixed_text(std::optional<double> value, int decimals) {
    // A NaN or an infinity is treated like a missing value, so neither reaches a report as a
    // number.
    if (!value || !std::isfinite(*value)) return "-";
    std::string s = fixed_decimals(*value, decimals);
    // With 3 decimals, -0.0004 rounds to a text of zeros alone and loses its sign; "-0.001" holds
    // another digit and keeps it.
    if (s.find_first_not_of("-0.") == std::string::npos && s.front() == '-') s.erase(0, 1);  // no "-0.000"
    return s;
}

std::string mirror_line(const Run& m) {
    std::string line = "D " + shortest_text(m.mirror.diameter) + " mm, F " + shortest_text(m.mirror.focal_length) + " mm, b " +
                       shortest_text(m.mirror.conic_constant) + ", " + shortest_text(m.mirror.zone_count) + " zones to";
    const int n = zones_of(m);
    // Zones are numbered from 1 in these arrays, as results_reader fills them, so the loop runs up
    // to and including n.
    for (int z = 1; z <= n; ++z) line += " " + shortest_text(m.zones.outer_radius[z]);
    return line + " mm";
}

std::string report_text(const Report& report) {
    if (report.mirrors.empty()) return "No tests.\n";
    std::string text;
    for (const MirrorReport& mirror : report.mirrors) {
        // text is empty only before the first mirror, since mirror_text gives at least its two
        // heading lines.
        if (!text.empty()) text += '\n';
        text += mirror_text(mirror);
    }
    return text;
}

// Walks two lists at once: t over the tests and s over the sittings. s only moves forward, so the
// sittings must stand in ascending order of their number.
std::string mirror_text(const MirrorReport& mirror) {
    std::string text;
    {
        text += "Mirror " + mirror_line(mirror.mirror) + '\n';
        text += "time                      test/sitting sets  glass   wave    P-V wf  RMS wf       RMS focus    Strehl       conic   |TA|/ρ max   flags\n";
        // Tests and averages merged in time order; an average follows the
        // last test of its sitting.
        std::size_t s = 0;
        auto put_sitting = [&](const SittingEntry& sitting) {
            // A sitting with a single set gets no average line. The caller has already moved s on,
            // so the skipped sitting is not tried again.
            if (sitting.sets.size() < 2) return;
            std::string flags;
            for (const SittingFlag& flag : sitting.flagged)
                flags += "outlier test " + std::to_string(flag.test) + " zone " + std::to_string(flag.zone) + "; ";
            if (!sitting.dropped.empty()) flags += std::to_string(sitting.dropped.size()) + " dropped; ";
            text += figures_line(sitting.time, "average " + std::to_string(sitting.sitting), sitting.sets.size(),
                                 sitting.figures, sitting.errors, flags);
        };
        for (std::size_t t = 0; t < mirror.tests.size(); ++t) {
            const TestEntry& test = mirror.tests[t];
            std::string flags;
            // Each flag closes with "; ", so that several can follow one another and the verdicts
            // can come after them.
            if (test.same_set_as) flags += "same set as " + std::to_string(*test.same_set_as) + "; ";
            if (test.dropped) flags += "dropped; ";
            if (test.record->run.source == LightSource::fixed) flags += "fixed source; ";
            text += figures_line(test.record->time, "test " + std::to_string(test.record->test) + "/" +
                                                        std::to_string(test.sitting),
                                 1, test.figures, {}, flags);
            // Tests of sittings 1, 1, 2 put average 1 after the second test and average 2 after
            // the third. The <= below also brings in earlier sittings not yet written, and the
            // last loop those numbered above the final test's.
            const bool sitting_ends = t + 1 == mirror.tests.size() || mirror.tests[t + 1].sitting != test.sitting;
            if (sitting_ends)
                while (s < mirror.sittings.size() && mirror.sittings[s].sitting <= test.sitting) put_sitting(mirror.sittings[s++]);
        }
        while (s < mirror.sittings.size()) put_sitting(mirror.sittings[s++]);
    }
    return text;
}

}  // namespace knifeedge::analysis
