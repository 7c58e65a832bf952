// The figuring report in the page: the results CSV of every session the
// page keeps in, the same report page the native `knifeedge report -o`
// writes out, made by the same analysis code, its surface map's smooth
// surface and its pictures at the tester and under the stars by the same
// views library and PNG encoder.  The page puts the sessions'
// results in Module.knifeedge.reportFiles (a list of { name, csv }, the
// oldest first), calls Module._knifeedge_report() and finds the HTML (or
// the reason why there is none) in Module.knifeedge.reportHtml /
// reportError, the name to save it under (the mirror and the day) in
// reportName, and in reportNotes a line for each file whose last test was
// cut short and left out (a stored session whose storage was cut).
#include <emscripten.h>

#include <ctime>
#include <string>
#include <vector>

#include "analysis/report.h"
#include "analysis/report_file_name.h"
#include "analysis/report_html.h"
#include "analysis/results_reader.h"
#include "platform/web/web_kept_results.h"
#include "views/report_additions.h"

namespace knifeedge {
namespace {

EM_JS(void, js_report_done, (const char* html, const char* error, const char* name, const char* notes), {
    Module.knifeedge.reportHtml = html ? UTF8ToString(html) : null;
    Module.knifeedge.reportError = error ? UTF8ToString(error) : null;
    Module.knifeedge.reportName = name ? UTF8ToString(name) : null;
    Module.knifeedge.reportNotes = notes ? UTF8ToString(notes) : null;
});

// Today in the browser's time zone, YYYY-MM-DD.
std::string local_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = "undated";
    if (localtime_r(&now, &local)) std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace
}  // namespace knifeedge

extern "C" EMSCRIPTEN_KEEPALIVE void knifeedge_report() {
    using namespace knifeedge;
    std::vector<analysis::TestRecord> tests;
    std::string notes;  // one line for each file whose last test is cut short
    const int files = kept_results_count("reportFiles");
    for (int file = 0; file < files; ++file) {
        const std::string name = kept_results_text("reportFiles", file, 0) + ".csv";
        analysis::ReadError error;
        analysis::LeftOut left_out;
        if (!analysis::read_results(kept_results_text("reportFiles", file, 1), name, tests, error, left_out)) {
            const std::string why = name + ":" + std::to_string(error.line) + ": " + error.why;
            js_report_done(nullptr, why.c_str(), nullptr, nullptr);
            return;
        }
        if (left_out.line != 0) notes += analysis::left_out_line(name, left_out) + "\n";
    }
    const analysis::Report report = analysis::build_report(tests);
    std::vector<analysis::MirrorAdditions> additions;
    for (const analysis::MirrorReport& mirror : report.mirrors) additions.push_back(report_additions(mirror));
    js_report_done(analysis::report_html(report, additions).c_str(), nullptr,
                   analysis::report_file_name(report, local_date()).c_str(), notes.empty() ? nullptr : notes.c_str());
}
