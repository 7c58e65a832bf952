// Report in, JSON out: a top-level "mirrors" list, each mirror with its
// data, its tests and its sittings, every figure under the name the manual
// page documents; a figure that does not exist (a profile that does not
// close, an error of one set) is null.  Stored floats are written as their
// shortest decimals, figures of the analysis as the doubles they are.  The
// text is written as it goes, a test or a sitting a line, with no tree
// built in between.
#include "app/report_json.h"

#include "app/json_writer.h"

namespace knifeedge {
namespace {

// Renders an analysis::Report as one JSON object, mirror by mirror. write_report_json gives each
// mirror a string of its own, filled by mirror_json as a separate job, then joins the strings in
// report order. mirror_json calls test_json and sitting_json for its two lists, and both end with
// criterion_members for the part they share. The helpers append to the JsonWriter they are handed,
// so the order of calls is the order of the text, and a key must be followed at once by its value,
// list or object.
void readings_of(JsonWriter& j, const Run& run) {
    j.begin_list();
    const int n = analysis::zones_of(run);
    // Zones count from 1, so slot 0 of the array is passed over: a run of 3 zones lists reading[1]
    // to reading[3].
    for (int z = 1; z <= n; ++z) j.stored(run.zones.reading[z]);
    j.end_list();
}

// The Couder criterion and the Millies-Lacroix envelope of one reduction,
// and the zones that stand highest and lowest at the best focus.
void criterion_members(JsonWriter& j, const analysis::Figures& f) {
    // These members go into the object the caller has open, so this must run between the caller's
    // begin_object and end_object. The key is written before the check, so it stands in the text
    // with or without a criterion.
    j.key("couder");
    if (!f.couder) {
        j.null();
    } else {
        const analysis::CouderCriterion& c = *f.couder;
        j.begin_object();
        j.member("spot_radius_mm", c.spot_radius_mm);
        j.member("shift_mm", c.shift_mm);
        j.member("mean_radius_mm", c.radius_mm);
        j.member("departure_mm", c.departure_mm);
        j.member("ta_over_rho", c.ratio);
        j.member("envelope_mm", c.tolerance_mm);
        j.member("largest_ta_over_rho", c.largest);
        j.member("worst_zone", c.worst_zone);
        j.member("pass", c.pass);
        j.end_object();
    }
    if (f.extremes) {
        j.member("highest_zone", f.extremes->highest_zone);
        j.member("highest_nm", f.extremes->highest_nm);
        j.member("lowest_zone", f.extremes->lowest_zone);
        j.member("lowest_nm", f.extremes->lowest_nm);
    } else {
        // Without extremes the same four names are still written, each as null, so a reader finds
        // the same keys in every test and sitting. A member added to the branch above needs its
        // name here too.
        for (const char* name : {"highest_zone", "highest_nm", "lowest_zone", "lowest_nm"}) {
            j.key(name);
            j.null();
        }
    }
}

// Writes one reduction as measured: its own readings and figures, without standard errors. Figures
// it shares with a sitting carry the same names in sitting_json, so a renamed key has to change in
// both.
void test_json(JsonWriter& j, const analysis::TestEntry& t) {
    const analysis::Figures& f = t.figures;
    j.begin_object();
    j.member("file", t.record->file);
    j.member("test", t.record->test);
    j.member("time", t.record->time);
    j.member("sitting", t.sitting);
    j.key("magnification");
    j.stored(t.record->run.values.vertical_magnification);
    j.key("readings_mm");
    readings_of(j, t.record->run);
    j.member("fixed_source", t.record->run.source == LightSource::fixed);
    j.member("same_set_as", t.same_set_as);
    j.member("dropped", t.dropped);
    j.key("pv_surface_lambda_n");
    j.stored(f.pv_surface_lambda_n);
    j.key("pv_wavefront_lambda_n");
    j.stored(f.pv_wavefront_lambda_n);
    j.member("pv_wavefront_waves", f.profile.pv_wavefront_waves);
    j.member("rms_wavefront_waves", f.profile.rms_wavefront_waves);
    j.member("rms_best_focus_waves", f.profile.rms_best_focus_waves);
    j.member("strehl", f.profile.strehl);
    j.member("strehl_marechal", f.profile.strehl_marechal);
    j.member("rayleigh", f.profile.rayleigh);
    j.member("marechal", f.profile.marechal);
    j.member("best_fit_conic", f.best_fit_conic);
    j.member("correction_percent", f.correction_percent);
    criterion_members(j, f);
    j.end_object();
}

// Writes the combined figures of a sitting, with means and their spreads in place of single
// readings. A figure that has a standard error is followed by a member of the same name ending in
// "_se"; rayleigh, marechal and correction_percent have none.
void sitting_json(JsonWriter& j, const analysis::SittingEntry& s) {
    const analysis::Figures& f = s.figures;
    const analysis::FigureErrors& e = s.errors;
    j.begin_object();
    j.member("sitting", s.sitting);
    j.member("file", s.file);
    j.member("time", s.time);
    j.member("sets", s.sets);
    j.member("dropped", s.dropped);
    j.key("magnification");
    j.stored(s.run.values.vertical_magnification);
    j.member("mean_readings_mm", s.mean_mm);
    j.key("sd_readings_mm");
    j.value(s.sd_mm, true);
    j.key("se_readings_mm");
    j.value(s.se_mm, true);
    j.key("height_se_waves");
    j.value(s.height_se_waves, true);
    j.key("flagged");
    // Each flag is a pair of test and zone; a sitting with nothing flagged gives an empty list,
    // not null.
    j.begin_list();
    for (const analysis::SittingFlag& flag : s.flagged) {
        j.begin_object();
        j.member("test", flag.test);
        j.member("zone", flag.zone);
        j.end_object();
    }
    j.end_list();
    j.key("pv_surface_lambda_n");
    j.stored(f.pv_surface_lambda_n);
    j.member("pv_surface_lambda_n_se", e.pv_surface_lambda_n);
    j.key("pv_wavefront_lambda_n");
    j.stored(f.pv_wavefront_lambda_n);
    j.member("pv_wavefront_lambda_n_se", e.pv_wavefront_lambda_n);
    j.member("pv_wavefront_waves", f.profile.pv_wavefront_waves);
    j.member("rms_wavefront_waves", f.profile.rms_wavefront_waves);
    j.member("rms_wavefront_waves_se", e.rms_wavefront_waves);
    j.member("rms_best_focus_waves", f.profile.rms_best_focus_waves);
    j.member("rms_best_focus_waves_se", e.rms_best_focus_waves);
    j.member("strehl", f.profile.strehl);
    j.member("strehl_se", e.strehl);
    j.member("rayleigh", f.profile.rayleigh);
    j.member("marechal", f.profile.marechal);
    j.member("best_fit_conic", f.best_fit_conic);
    j.member("best_fit_conic_se", e.best_fit_conic);
    j.member("correction_percent", f.correction_percent);
    criterion_members(j, f);
    // This error stands beside the "couder" object, not inside it with largest_ta_over_rho,
    // because criterion_members has already closed that object. It is therefore written even where
    // "couder" is null.
    j.member("largest_ta_over_rho_se", e.couder_largest);
    j.end_object();
}

// One mirror as a JSON object, tests and sittings a line each.
std::string mirror_json(const analysis::MirrorReport& m) {
    std::string out;
    JsonWriter j(out);
    j.begin_object();
    j.key("diameter_mm");
    j.stored(m.mirror.mirror.diameter);
    j.key("focal_length_mm");
    j.stored(m.mirror.mirror.focal_length);
    j.key("conic_constant");
    j.stored(m.mirror.mirror.conic_constant);
    j.key("outer_radii_mm");
    j.begin_list();
    const int n = analysis::zones_of(m.mirror);
    for (int z = 1; z <= n; ++z) j.stored(m.mirror.zones.outer_radius[z]);
    j.end_list();
    j.key("tests");
    j.begin_list();
    for (const auto& t : m.tests) {
        j.line_break();
        test_json(j, t);
    }
    j.end_list();
    j.key("sittings");
    j.begin_list();
    for (const auto& s : m.sittings) {
        j.line_break();
        sitting_json(j, s);
    }
    j.end_list();
    j.end_object();
    return out;
}

}  // namespace

void write_report_json(const analysis::Report& report, std::ostream& stream, const analysis::JobRunner& run_jobs) {
    // The vector has its full size before the jobs start, and each job assigns only the slot of
    // its own index. So no lock is needed, nothing reallocates under a running job, and the output
    // order does not depend on which job ends first.
    std::vector<std::string> mirrors(report.mirrors.size());
    analysis::run_each(run_jobs, mirrors.size(), [&](std::size_t m) { mirrors[m] = mirror_json(report.mirrors[m]); });
    std::string head;
    JsonWriter j(head);
    j.begin_object();
    j.member("standard_errors", "propagated from the per-zone standard errors through the reduction");
    // The writer is left with this key open: the mirrors are finished text it never sees, so the
    // list's brackets, the commas and the closing brace are put into the stream by hand.
    j.key("mirrors");
    stream << head << '[';
    // The comma goes before every mirror but the first: two mirrors A and B give "[", A, ",", B,
    // "]}" with a line break ahead of each mirror, and an empty report gives "[]}".
    for (std::size_t m = 0; m < mirrors.size(); ++m) stream << (m ? ",\n" : "\n") << mirrors[m];
    stream << "]}\n";
}

}  // namespace knifeedge
