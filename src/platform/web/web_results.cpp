// A reduced run in, the session's CSV text out to the page: the same rows
// the native program writes, with the page's local time.  The page keeps
// the text beside the session it belongs to (Module.knifeedge.keepResults,
// and as Module.knifeedge.resultsCsv, for a browser that keeps no
// storage).  A reduction that repeats the one before makes no block.
#include "platform/web/web_results.h"

#include <emscripten.h>

#include "presentation/results_csv.h"

namespace knifeedge {

namespace {

// The page's local time as ISO 8601 with the offset from UTC, into `text`.
EM_JS(void, js_local_time, (char* text, int size), {
    const d = new Date();
    const pad = function (n, width) { return String(n).padStart(width || 2, '0'); };
    const offset = -d.getTimezoneOffset();
    const size_min = Math.abs(offset);
    const local = pad(d.getFullYear(), 4) + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate()) + 'T' +
                  pad(d.getHours()) + ':' + pad(d.getMinutes()) + ':' + pad(d.getSeconds()) +
                  (offset < 0 ? '-' : '+') + pad(Math.floor(size_min / 60)) + ':' + pad(size_min % 60);
    stringToUTF8(local, text, size);
});

EM_JS(void, js_keep_results, (const char* csv), {
    const text = UTF8ToString(csv);
    Module.knifeedge.resultsCsv = text;
    if (Module.knifeedge.keepResults) Module.knifeedge.keepResults(text);
});

}  // namespace

void WebResults::record(const Run& run) {
    if (repeats_.is_repeat(run)) return;
    char time_text[64] = {};
    js_local_time(time_text, sizeof time_text);
    // A fixed-source session's file has the source column, every other
    // file stays as it always was.
    const bool with_source = run.source == LightSource::fixed;
    if (tests_ == 0) csv_ = std::string(results_csv_header(with_source));
    ++tests_;
    csv_ += results_csv_block(run, tests_, time_text, with_source);
    js_keep_results(csv_.c_str());
}

}  // namespace knifeedge
