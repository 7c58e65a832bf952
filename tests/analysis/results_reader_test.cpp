// The results file as a spreadsheet saves it again and as a cut leaves it:
// LF line ends, a byte order mark, every field quoted, ";" with decimal
// commas and numbers rewritten to other texts of the same value give the
// same tests and the same report as the program's own file; the file cut
// at any byte gives exactly the tests whose rows all stand before the cut,
// bit for bit, and names the line where the part left out starts; what is
// still refused names its line and reason.
#include "analysis/results_reader.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/report.h"
#include "analysis/report_text.h"
#include "presentation/results_csv.h"
#include "reduced_mirror.h"

namespace knifeedge::analysis {
namespace {

// Three tests of three zones (lines 2-4, 5-7, 8-10), the third at
// magnification 7 with numbers small enough for an exponent, and its
// lambda/n cells empty, as for a profile that does not close.
std::string program_file() {
    const knifeedge::Run a = test::reduced_mirror(150, 1200, -1, {30, 55, 75}, {0.02f, 0.31f, 0.6f}, 1);
    const knifeedge::Run b = test::reduced_mirror(150, 1200, -1, {30, 55, 75}, {0.0213f, 0.1309f, 0.3117f}, 1);
    const knifeedge::Run c = test::reduced_mirror(150, 1200, -1, {30, 55, 75}, {0.00001f, 0.31f, 0.61f}, 7);
    std::string third;
    const std::string block = results_csv_block(c, 3, "2026-03-01T21:09:30+01:00");
    for (std::size_t at = 0; at < block.size();) {
        const std::size_t end = block.find("\r\n", at);
        std::size_t comma = at;
        for (int k = 0; k < 21; ++k) comma = block.find(',', comma) + 1;
        third += block.substr(at, comma - at) + ",\r\n";
        at = end + 2;
    }
    return std::string(results_csv_header()) + results_csv_block(a, 1, "2026-03-01T21:00:00+01:00") +
           results_csv_block(b, 2, "2026-03-01T21:05:00+01:00") + third;
}

// The program's file as a spreadsheet might save it: each field of each
// row through `field` (column index, text), joined by `separator`, each
// row ended by `line_end`.  The program's own file quotes nothing: its
// times hold no comma.
std::string saved_as(const std::string& text, char separator, const std::string& line_end,
                     const std::function<std::string(std::size_t, std::string)>& field) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        const std::string line = text.substr(at, end - at);
        std::size_t column = 0;
        for (std::size_t f = 0;; ++column) {
            const std::size_t comma = line.find(',', f);
            if (column) out += separator;
            out += field(column, line.substr(f, comma == std::string::npos ? std::string::npos : comma - f));
            if (comma == std::string::npos) break;
            f = comma + 1;
        }
        out += line_end;
        at = end + 2;
    }
    return out;
}

bool is_number(std::size_t column, const std::string& text) {
    return column != 1 && !text.empty() && text.find_first_not_of("0123456789.-e") == std::string::npos;
}

// Another text of the same number: a zero more after the decimals, or ".0"
// after a whole number ("0.31" as "0.310", "150" as "150.0", "1e-05" as
// "1.0e-05").
std::string same_value(const std::string& number) {
    const std::size_t e = number.find('e');
    const std::string mantissa = number.substr(0, e), exponent = e == std::string::npos ? "" : number.substr(e);
    return mantissa + (mantissa.find('.') == std::string::npos ? ".0" : "0") + exponent;
}

std::string decimal_comma(std::string number) {
    for (char& c : number)
        if (c == '.') c = ',';
    return number;
}

struct Read {
    bool ok = false;
    std::vector<TestRecord> tests;
    ReadError error;
    LeftOut left_out;
};

Read read_text(std::string_view text) {
    Read r;
    r.ok = read_results(text, "m.csv", r.tests, r.error, r.left_out);
    return r;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

// Every value a test was read with, bit for bit.
void expect_same_tests(const std::vector<TestRecord>& got, const std::vector<TestRecord>& want, std::size_t count,
                       const std::string& what) {
    ASSERT_EQ(got.size(), count) << what;
    for (std::size_t k = 0; k < count; ++k) {
        const TestRecord &g = got[k], &w = want[k];
        EXPECT_TRUE(same_test(g, w)) << what << ", test " << k + 1;
        EXPECT_EQ(g.line, w.line) << what;
        EXPECT_EQ(g.utc_s, w.utc_s) << what;
        EXPECT_EQ(bits(g.run.summary.correction), bits(w.run.summary.correction)) << what;
        EXPECT_EQ(bits(g.run.summary.edge_height), bits(w.run.summary.edge_height)) << what;
        EXPECT_EQ(g.surface_lambda_n.has_value(), w.surface_lambda_n.has_value()) << what;
        if (g.surface_lambda_n && w.surface_lambda_n)
            EXPECT_EQ(bits(*g.surface_lambda_n), bits(*w.surface_lambda_n)) << what;
        EXPECT_EQ(g.wavefront_lambda_n.has_value(), w.wavefront_lambda_n.has_value()) << what;
        for (int z = 1; z <= 3; ++z)
            for (auto column : {&ZoneTable::mean_radius, &ZoneTable::zone_width, &ZoneTable::drt0, &ZoneTable::drt1,
                                &ZoneTable::observed_error, &ZoneTable::corrected_error, &ZoneTable::kn,
                                &ZoneTable::slope, &ZoneTable::dh, &ZoneTable::height})
                EXPECT_EQ(bits((g.run.zones.*column)[z]), bits((w.run.zones.*column)[z])) << what << ", zone " << z;
    }
}

TEST(ResultsReader, WhatSpreadsheetsSaveGivesTheSameTestsAndReport) {
    const std::string own = program_file();
    const Read want = read_text(own);
    ASSERT_TRUE(want.ok) << want.error.line << ": " << want.error.why;
    ASSERT_EQ(want.tests.size(), 3u);
    ASSERT_TRUE(want.tests[0].surface_lambda_n);
    ASSERT_FALSE(want.tests[2].surface_lambda_n);
    ASSERT_NE(own.find("e-"), std::string::npos);  // an exponent among the numbers
    const std::string want_report = report_text(build_report(want.tests));

    auto as_is = [](std::size_t, std::string f) { return f; };
    auto quoted = [](std::size_t, std::string f) { return "\"" + f + "\""; };
    auto commas = [](std::size_t, std::string f) { return decimal_comma(f); };
    auto rewritten = [](std::size_t column, std::string f) { return is_number(column, f) ? same_value(f) : f; };
    auto all_at_once = [](std::size_t column, std::string f) {
        return "\"" + decimal_comma(is_number(column, f) ? same_value(f) : f) + "\"";
    };
    const struct {
        const char* what;
        std::string text;
    } forms[] = {
        {"LF line ends", saved_as(own, ',', "\n", as_is)},
        {"a byte order mark", "\xef\xbb\xbf" + own},
        {"every field quoted", saved_as(own, ',', "\r\n", quoted)},
        {"semicolons and decimal commas", saved_as(own, ';', "\n", commas)},
        {"numbers rewritten by value", saved_as(own, ',', "\r\n", rewritten)},
        {"all of these", "\xef\xbb\xbf" + saved_as(own, ';', "\n", all_at_once)},
    };
    for (const auto& form : forms) {
        ASSERT_NE(form.text, own) << form.what;
        const Read got = read_text(form.text);
        ASSERT_TRUE(got.ok) << form.what << ": " << got.error.line << ": " << got.error.why;
        EXPECT_EQ(got.left_out.line, 0u) << form.what << ": " << got.left_out.why;
        expect_same_tests(got.tests, want.tests, 3, form.what);
        EXPECT_EQ(report_text(build_report(got.tests)), want_report) << form.what;
    }
}

TEST(ResultsReader, ACutAnywhereGivesTheWholeTestsBeforeItAndNamesTheCut) {
    const std::string own = program_file();
    const Read whole = read_text(own);
    ASSERT_TRUE(whole.ok);
    for (const bool spreadsheet : {false, true}) {
        const std::string text =
            spreadsheet ? "\xef\xbb\xbf" + saved_as(own, ';', "\n", [](std::size_t, std::string f) {
                return "\"" + decimal_comma(f) + "\"";
            })
                        : own;
        // Where each line ends (after its line feed): the header is line 1,
        // test k ends with line 3k + 1.
        std::vector<std::size_t> line_ends = {0};
        for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; ++at) line_ends.push_back(at + 1);
        ASSERT_EQ(line_ends.size(), 11u);
        for (std::size_t cut = 1; cut < text.size(); ++cut) {
            const std::string what = (spreadsheet ? "saved again, cut at byte " : "cut at byte ") + std::to_string(cut);
            const Read got = read_text(std::string_view(text).substr(0, cut));
            ASSERT_TRUE(got.ok) << what << ": " << got.error.line << ": " << got.error.why;
            std::size_t tests = 0;
            while (tests < 3 && line_ends[3 * (tests + 1) + 1] <= cut) ++tests;
            expect_same_tests(got.tests, whole.tests, tests, what);
            const bool at_a_test_end = cut == line_ends[3 * tests + 1];
            // The part left out starts with the first row of the test cut
            // short (line 1, the header, when that is cut).
            const std::size_t left_out_from = at_a_test_end ? 0 : cut < line_ends[1] ? 1 : 3 * tests + 2;
            EXPECT_EQ(got.left_out.line, left_out_from) << what;
            EXPECT_EQ(got.left_out.why.empty(), at_a_test_end) << what;
        }
    }
}

TEST(ResultsReader, TheCutIsNamedInOneLine) {
    const std::string own = program_file();
    const std::size_t row_9 = [&] {
        std::size_t at = 0;
        for (int n = 1; n < 9; ++n) at = own.find('\n', at) + 1;
        return at;
    }();
    // Line 9 cut in the middle of a number: test 3 (lines 8 to 10) is left
    // out, never read with a shorter number.
    const Read got = read_text(own.substr(0, row_9 + 60));
    ASSERT_TRUE(got.ok);
    EXPECT_EQ(got.tests.size(), 2u);
    EXPECT_EQ(left_out_line("m.csv", got.left_out),
              "m.csv:8: left out, a cut file or one still being written: test 3 ends after zone 1 of 3, and its last "
              "row has no line end");
    const Read row_end = read_text(own.substr(0, row_9));
    EXPECT_EQ(left_out_line("m.csv", row_end.left_out),
              "m.csv:8: left out, a cut file or one still being written: test 3 ends after zone 1 of 3");
    const Read next_row = read_text(own + "4,2026");
    EXPECT_EQ(next_row.tests.size(), 3u);
    EXPECT_EQ(left_out_line("m.csv", next_row.left_out),
              "m.csv:11: left out, a cut file or one still being written: the last row has no line end");
}

TEST(ResultsReader, WhatIsStillRefusedNamesItsLineAndReason) {
    const std::string own = program_file();
    const std::string semicolons = saved_as(own, ';', "\n", [](std::size_t, std::string f) { return decimal_comma(f); });
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const struct {
        std::string text;
        std::size_t line;
        std::string why;
    } cases[] = {
        // Decimal commas where "," separates the fields: too many fields.
        {saved_as(own, ',', "\n", [](std::size_t c, std::string f) { return c == 13 ? decimal_comma(f) : f; }), 2,
         "more than 23 fields"},
        {replaced(semicolons, ";0,31;", ";0,3x;"), 3, "the reading_mm \"0,3x\" is not a number"},
        {replaced(semicolons, ";0,31;", ";1.0,31;"), 3, "the reading_mm \"1.0,31\" is not a number"},
        {replaced(semicolons, ";0,31;", ";\"0,31;"), 3, "a quoted field that does not end on its line"},
        {replaced(semicolons, ";0,31;", ";\"0,3\"1;"), 3, "text after a quoted field"},
        {replaced(semicolons, "diameter_mm", "diameter"), 1, "not the header"},
        // The time is text: a quote more in the first row's is another time.
        {replaced(own, "2026-03-01T21:05:00+01:00", "\"2026-03-01T21:05:00+01:00\"\"\""), 6, "does not repeat"},
        // A value, not a text, that differs: 150.00001 is not the float 150.
        {replaced(own, ",150,", ",150.00001,"), 3, "does not repeat"},
    };
    for (const auto& c : cases) {
        const Read got = read_text(c.text);
        EXPECT_FALSE(got.ok) << c.why;
        EXPECT_EQ(got.error.line, c.line) << c.why << ": " << got.error.why;
        EXPECT_NE(got.error.why.find(c.why), std::string::npos) << got.error.why;
        EXPECT_TRUE(got.tests.empty());
    }
}

}  // namespace
}  // namespace knifeedge::analysis
