// The figuring report over any bytes as a results file: the reader either
// refuses them with a line inside the text and a reason, keeping no test,
// or gives tests whose zone counts and rows it checked, naming a line inside
// the text when it left a cut end out; the report of the tests it gives
// (with one of them dropped) is built and written as text and HTML.  A text
// it reads, cut before its last line feed, still reads: the same tests, or
// all but the last.  None of it may stop with a programming error, crash or
// hang.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "analysis/report.h"
#include "analysis/report_html.h"
#include "analysis/report_text.h"
#include "analysis/results_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace knifeedge::analysis;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<TestRecord> tests;
    ReadError error;
    LeftOut left_out;
    const bool read = read_results(text, "fuzz.csv", tests, error, left_out);
    std::size_t lines = 1;
    for (const char c : text) lines += c == '\n';
    if (!read) {
        if (!tests.empty() || error.line < 1 || error.line > lines || error.why.empty()) {
            std::fprintf(stderr, "refused at line %zu of %zu with %zu tests kept: %s\n", error.line, lines,
                         tests.size(), error.why.c_str());
            std::abort();
        }
        return 0;
    }
    for (const TestRecord& t : tests) {
        const int zones = zones_of(t.run);
        if (zones < 1 || zones > 10 || t.line < 2 || t.line > lines) {
            std::fprintf(stderr, "test %d at line %zu with %d zones\n", t.test, t.line, zones);
            std::abort();
        }
    }
    if (left_out.line > lines || (left_out.line == 0) != left_out.why.empty()) {
        std::fprintf(stderr, "left out from line %zu of %zu: %s\n", left_out.line, lines, left_out.why.c_str());
        std::abort();
    }
    if (lines > 2 && text.back() == '\n') {
        std::vector<TestRecord> cut_tests;
        ReadError cut_error;
        LeftOut cut_left_out;
        if (!read_results(text.substr(0, text.size() - 1), "fuzz.csv", cut_tests, cut_error, cut_left_out) ||
            cut_left_out.line == 0 || cut_tests.size() > tests.size() || cut_tests.size() + 1 < tests.size()) {
            std::fprintf(stderr, "cut before its last line feed: %zu tests of %zu, %s\n", cut_tests.size(), tests.size(),
                         cut_error.why.c_str());
            std::abort();
        }
        for (std::size_t k = 0; k < cut_tests.size(); ++k)
            if (cut_tests[k].line != tests[k].line) std::abort();
    }
    std::vector<DroppedSet> dropped;
    if (!tests.empty()) dropped.push_back({"fuzz.csv", tests.front().test});
    const Report report = build_report(tests, dropped);
    std::size_t reported = 0;
    for (const MirrorReport& m : report.mirrors) reported += m.tests.size();
    if (reported > tests.size()) std::abort();
    (void)report_text(report);
    (void)report_html(report);
    return 0;
}
