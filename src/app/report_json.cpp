// Report in, JSON out: a top-level "mirrors" list, each mirror with its
// data, its tests and its sittings, every figure under the name the manual
// page documents; a figure that does not exist (a profile that does not
// close, an error of one set) is null.  Stored floats are written as their
// shortest decimals, figures of the analysis as the doubles they are.
#include "app/report_json.h"

#include <charconv>

#include <nlohmann/json.hpp>

#include "analysis/report_text.h"
#include "reduction/shortest_text.h"

namespace knifeedge {
namespace {

using nlohmann::json;

// A stored float as the shortest decimal that reads back as it (0.15, not
// 0.15000000596046448, the double the float holds).
json stored(float v) {
    const std::string text = shortest_text(v);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

json maybe(const std::optional<double>& v) { return v ? json(*v) : json(nullptr); }
json maybe(const std::optional<float>& v) { return v ? stored(*v) : json(nullptr); }
json maybe(const std::optional<int>& v) { return v ? json(*v) : json(nullptr); }

json list(const std::vector<double>& v) { return v.empty() ? json(nullptr) : json(v); }

json readings_of(const Run& run) {
    json readings = json::array();
    const int n = analysis::zones_of(run);
    for (int z = 1; z <= n; ++z) readings.push_back(stored(run.zones.reading[z]));
    return readings;
}

json test_json(const analysis::TestEntry& t) {
    const analysis::Figures& f = t.figures;
    return {
        {"file", t.record->file},
        {"test", t.record->test},
        {"time", t.record->time},
        {"sitting", t.sitting},
        {"magnification", stored(t.record->run.values.vertical_magnification)},
        {"readings_mm", readings_of(t.record->run)},
        {"same_set_as", maybe(t.same_set_as)},
        {"dropped", t.dropped},
        {"fixed_source", t.record->run.source == LightSource::fixed},
        {"pv_surface_lambda_n", maybe(f.pv_surface_lambda_n)},
        {"pv_wavefront_lambda_n", maybe(f.pv_wavefront_lambda_n)},
        {"pv_wavefront_waves", f.profile.pv_wavefront_waves},
        {"rms_wavefront_waves", f.profile.rms_wavefront_waves},
        {"rms_best_focus_waves", f.profile.rms_best_focus_waves},
        {"strehl", f.profile.strehl},
        {"strehl_marechal", f.profile.strehl_marechal},
        {"rayleigh", f.profile.rayleigh},
        {"marechal", f.profile.marechal},
        {"best_fit_conic", maybe(f.best_fit_conic)},
        {"correction_percent", maybe(f.correction_percent)},
    };
}

json sitting_json(const analysis::SittingEntry& s) {
    const analysis::Figures& f = s.figures;
    const analysis::FigureErrors& e = s.errors;
    json flagged = json::array();
    for (const analysis::SittingFlag& flag : s.flagged) flagged.push_back({{"test", flag.test}, {"zone", flag.zone}});
    return {
        {"sitting", s.sitting},
        {"file", s.file},
        {"time", s.time},
        {"sets", s.sets},
        {"dropped", s.dropped},
        {"magnification", stored(s.run.values.vertical_magnification)},
        {"mean_readings_mm", s.mean_mm},
        {"sd_readings_mm", list(s.sd_mm)},
        {"se_readings_mm", list(s.se_mm)},
        {"height_se_waves", list(s.height_se_waves)},
        {"flagged", flagged},
        {"pv_surface_lambda_n", maybe(f.pv_surface_lambda_n)},
        {"pv_surface_lambda_n_se", maybe(e.pv_surface_lambda_n)},
        {"pv_wavefront_lambda_n", maybe(f.pv_wavefront_lambda_n)},
        {"pv_wavefront_lambda_n_se", maybe(e.pv_wavefront_lambda_n)},
        {"pv_wavefront_waves", f.profile.pv_wavefront_waves},
        {"rms_wavefront_waves", f.profile.rms_wavefront_waves},
        {"rms_wavefront_waves_se", maybe(e.rms_wavefront_waves)},
        {"rms_best_focus_waves", f.profile.rms_best_focus_waves},
        {"rms_best_focus_waves_se", maybe(e.rms_best_focus_waves)},
        {"strehl", f.profile.strehl},
        {"strehl_se", maybe(e.strehl)},
        {"rayleigh", f.profile.rayleigh},
        {"marechal", f.profile.marechal},
        {"best_fit_conic", maybe(f.best_fit_conic)},
        {"best_fit_conic_se", maybe(e.best_fit_conic)},
        {"correction_percent", maybe(f.correction_percent)},
    };
}

}  // namespace

std::string report_json(const analysis::Report& report) {
    json mirrors = json::array();
    for (const analysis::MirrorReport& m : report.mirrors) {
        json radii = json::array();
        const int n = analysis::zones_of(m.mirror);
        for (int z = 1; z <= n; ++z) radii.push_back(stored(m.mirror.zones.outer_radius[z]));
        json tests = json::array(), sittings = json::array();
        for (const auto& t : m.tests) tests.push_back(test_json(t));
        for (const auto& s : m.sittings) sittings.push_back(sitting_json(s));
        mirrors.push_back({
            {"diameter_mm", stored(m.mirror.mirror.diameter)},
            {"focal_length_mm", stored(m.mirror.mirror.focal_length)},
            {"conic_constant", stored(m.mirror.mirror.conic_constant)},
            {"outer_radii_mm", radii},
            {"tests", tests},
            {"sittings", sittings},
        });
    }
    json doc = {{"standard_errors", "propagated from the per-zone standard errors through the reduction"},
                {"mirrors", mirrors}};
    // A file name, or a time edited in a results file, need not be UTF-8;
    // its bytes that are not become U+FFFD instead of stopping the dump.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace knifeedge
