// The figuring report in the page: the results CSV the page keeps in, the
// same report page the native `knifeedge report -o` writes out, made by the
// same analysis code.  The page puts the CSV in Module.knifeedge.reportCsv,
// calls Module._knifeedge_report() and finds the HTML (or the reason why
// there is none) in Module.knifeedge.reportHtml / reportError.
#include <emscripten.h>

#include <string>
#include <vector>

#include "analysis/report.h"
#include "analysis/report_html.h"
#include "analysis/results_reader.h"

namespace knifeedge {
namespace {

EM_JS(int, js_report_csv_size, (), { return lengthBytesUTF8(Module.knifeedge.reportCsv || ''); });

EM_JS(void, js_report_csv, (char* text, int size), { stringToUTF8(Module.knifeedge.reportCsv || '', text, size); });

EM_JS(void, js_report_done, (const char* html, const char* error), {
    Module.knifeedge.reportHtml = html ? UTF8ToString(html) : null;
    Module.knifeedge.reportError = error ? UTF8ToString(error) : null;
});

}  // namespace
}  // namespace knifeedge

extern "C" EMSCRIPTEN_KEEPALIVE void knifeedge_report() {
    using namespace knifeedge;
    std::string csv(static_cast<std::size_t>(js_report_csv_size()), '\0');
    js_report_csv(csv.data(), static_cast<int>(csv.size()) + 1);
    std::vector<analysis::TestRecord> tests;
    analysis::ReadError error;
    if (!analysis::read_results(csv, "browser", tests, error)) {
        const std::string why = "results:" + std::to_string(error.line) + ": " + error.why;
        js_report_done(nullptr, why.c_str());
        return;
    }
    js_report_done(analysis::report_html(analysis::build_report(tests)).c_str(), nullptr);
}
