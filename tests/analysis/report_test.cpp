// Results files read back and grouped: every stored value survives the
// program's own CSV, the sittings split where the test number starts again,
// a reduction repeated at another magnification is one set, a resumed
// session's file counts each test once, --drop leaves a set out, the text's
// figures stand in columns, the page shows the files' text escaped, and
// each bad input is named with its line.
#include "analysis/report.h"

#include <gtest/gtest.h>

#include <cctype>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

#include "analysis/report_html.h"
#include "analysis/report_text.h"
#include "analysis/results_reader.h"
#include "presentation/results_csv.h"
#include "reduction/results_columns.h"
#include "reduced_mirror.h"

namespace knifeedge::analysis {
namespace {

knifeedge::Run reduced(const std::vector<float>& readings, float magnification = 1, float diameter = 150) {
    return test::reduced_mirror(diameter, 1200, -1, {30, 55, 75}, readings, magnification);
}

struct Block {
    knifeedge::Run run;
    int test;
    std::string time;
};

std::string csv(const std::vector<Block>& blocks) {
    std::string text(results_csv_header());
    for (const Block& b : blocks) text += results_csv_block(b.run, b.test, b.time);
    return text;
}

std::vector<TestRecord> read(const std::vector<std::pair<std::string, std::string>>& files) {
    std::vector<TestRecord> tests;
    for (const auto& [name, text] : files) {
        ReadError error;
        LeftOut left_out;
        EXPECT_TRUE(read_results(text, name, tests, error, left_out)) << name << ":" << error.line << ": " << error.why;
        EXPECT_EQ(left_out.line, 0u) << left_out.why;
    }
    return tests;
}

std::uint32_t bits(float v) { return std::bit_cast<std::uint32_t>(v); }

const knifeedge::Run set_a = reduced({0.02f, 0.31f, 0.6f}), set_b = reduced({0.03f, 0.33f, 0.58f}),
                     set_c = reduced({0.01f, 0.3f, 0.62f});

TEST(Report, TheHeaderIsTheProgramsOwn) {
    // The header the reader takes is the one the program writes, as the
    // README documents it.
    const std::string documented =
        "test,time,diameter_mm,focal_length_mm,conic_constant,zone_count,magnification,zone,"
        "outer_radius_mm,mean_radius_mm,zone_width_mm,drt0_mm,drt1_mm,reading_mm,observed_error_mm,"
        "correction_mm,corrected_error_mm,kn,slope,dh,height,surface_lambda_n,wavefront_lambda_n";
    EXPECT_EQ(results_header_names(), documented);
    EXPECT_EQ(results_csv_header(), documented + "\r\n");
}

// A file without the source column (every file before it, and every file
// of moving-source sessions) holds moving-source tests; a fixed-source
// session's file says so on every row, and the reports mark its tests.
TEST(Report, TheSourceColumnTellsFixedSourceTestsAndAFileWithoutItIsMoving) {
    knifeedge::Run fixed = set_a;
    fixed.source = LightSource::fixed;
    std::string with_source(results_csv_header(true));
    with_source += results_csv_block(set_b, 1, "2026-03-01T21:00:00+01:00", true);
    with_source += results_csv_block(fixed, 2, "2026-03-01T21:05:00+01:00", true);
    const auto tests = read({{"old.csv", csv({{set_a, 1, "2026-03-01T20:00:00+01:00"}})}, {"fixed.csv", with_source}});
    ASSERT_EQ(tests.size(), 3u);
    EXPECT_EQ(tests[0].run.source, LightSource::moving);
    EXPECT_EQ(tests[1].run.source, LightSource::moving);
    EXPECT_EQ(tests[2].run.source, LightSource::fixed);
    EXPECT_TRUE(same_readings(tests[2].run, set_a));

    const Report report = build_report(tests);
    const std::string text = report_text(report);
    EXPECT_EQ(text.find("fixed source"), text.rfind("fixed source")) << text;
    EXPECT_NE(text.find("fixed source"), std::string::npos) << text;
    EXPECT_NE(report_html(report).find("Fixed source (the readings converted to a moving source's): test 2/"),
              std::string::npos);
    EXPECT_EQ(report_html(build_report({tests[0], tests[1]})).find("Fixed source"), std::string::npos);

    // A source that is neither, a row without its source, and a block whose
    // rows disagree are refused with their line.
    const auto refused = [](const std::string& text, std::size_t line, const std::string& why) {
        std::vector<TestRecord> none;
        ReadError error;
        EXPECT_FALSE(read_results(text, "f.csv", none, error)) << why;
        EXPECT_EQ(error.line, line) << error.why;
        EXPECT_NE(error.why.find(why), std::string::npos) << error.why;
    };
    std::string other = with_source;
    refused(other.replace(other.find(",moving\r\n"), 7, ",still"), 2, "the source \"still\" is neither moving nor fixed");
    other = with_source;
    refused(other.replace(other.find(",moving\r\n"), 7, ""), 2, "23 fields where a row has 24");
    other = with_source;
    refused(other.replace(other.rfind(",fixed\r\n"), 6, ",moving"), 7, "does not repeat");
}

TEST(Report, EveryStoredValueReadsBack) {
    const knifeedge::Run run = reduced({0.0213f, 0.1309f, 0.3117f}, 7);
    const auto tests = read({{"a.csv", csv({{run, 4, "2026-03-01T21:07:45+01:00"}})}});
    ASSERT_EQ(tests.size(), 1u);
    const TestRecord& t = tests[0];
    EXPECT_EQ(t.test, 4);
    EXPECT_EQ(t.line, 2u);
    EXPECT_EQ(t.utc_s, 1772395665);  // 2026-03-01T20:07:45Z
    for (int z = 1; z <= 3; ++z) {
        for (auto column : {&ZoneTable::outer_radius, &ZoneTable::mean_radius, &ZoneTable::zone_width, &ZoneTable::drt0,
                            &ZoneTable::drt1, &ZoneTable::reading, &ZoneTable::observed_error,
                            &ZoneTable::corrected_error, &ZoneTable::kn, &ZoneTable::slope, &ZoneTable::dh,
                            &ZoneTable::height})
            EXPECT_EQ(bits((t.run.zones.*column)[z]), bits((run.zones.*column)[z])) << z;
    }
    EXPECT_EQ(bits(t.run.summary.correction), bits(run.summary.correction));
    EXPECT_EQ(t.run.values.vertical_magnification, 7.0f);
    ASSERT_TRUE(t.surface_lambda_n);
    EXPECT_EQ(*t.surface_lambda_n, run.summary.accuracy_denominator);
}

TEST(Report, SittingsSplitWhereTheTestNumberStartsAgainAndARepeatIsOneSet) {
    // One log file of two runs: tests 1..3 (test 2 the curve shown again at
    // Y = 10), then 1..2.
    const knifeedge::Run a_again = reduced({0.02f, 0.31f, 0.6f}, 10);
    const auto tests = read({{"log.csv", csv({{set_a, 1, "2026-03-01T21:00:00+01:00"},
                                              {a_again, 2, "2026-03-01T21:01:00+01:00"},
                                              {set_b, 3, "2026-03-01T21:02:00+01:00"},
                                              {set_c, 1, "2026-03-05T20:00:00+01:00"},
                                              {set_a, 2, "2026-03-05T20:05:00+01:00"}})}});
    const Report report = build_report(tests);
    ASSERT_EQ(report.mirrors.size(), 1u);
    const MirrorReport& m = report.mirrors[0];
    ASSERT_EQ(m.tests.size(), 5u);
    EXPECT_EQ(m.tests[1].same_set_as, 1);
    EXPECT_FALSE(m.tests[2].same_set_as);
    EXPECT_FALSE(m.tests[4].same_set_as);  // the same readings in another sitting are a set of it
    ASSERT_EQ(m.sittings.size(), 2u);
    EXPECT_EQ(m.sittings[0].sets, (std::vector<int>{1, 3}));
    EXPECT_EQ(m.sittings[1].sets, (std::vector<int>{1, 2}));
    EXPECT_EQ(m.tests[3].sitting, 2);
    // The average is reduced with the magnification of the sitting's last set.
    EXPECT_EQ(m.sittings[0].run.values.vertical_magnification, 1.0f);
    EXPECT_EQ(m.sittings[0].sd_mm.size(), 3u);
    ASSERT_TRUE(m.sittings[0].errors.strehl);
}

TEST(Report, TwoOneTestSessionsInOneLogAreTwoSittingsWithoutAnAverage) {
    // Each session's only test is test 1: the second starts a sitting of its
    // own, and a sitting of one set has no average in the text.
    const auto tests = read({{"log.csv", csv({{set_a, 1, "2026-03-01T21:00:00+01:00"},
                                              {set_b, 1, "2026-03-02T21:00:00+01:00"}})}});
    const Report report = build_report(tests);
    ASSERT_EQ(report.mirrors.size(), 1u);
    const MirrorReport& m = report.mirrors[0];
    ASSERT_EQ(m.sittings.size(), 2u);
    EXPECT_EQ(m.sittings[0].sets, std::vector<int>{1});
    EXPECT_EQ(m.sittings[1].sets, std::vector<int>{1});
    const std::string text = report_text(report);
    EXPECT_EQ(text.find("average"), std::string::npos) << text;
}

TEST(Report, AMirrorOfTenZonesReadsBack) {
    // Ten zones, the most the program takes.
    const std::vector<float> radii = {20, 28, 35, 41, 46, 51, 56, 61, 66, 75};
    const knifeedge::Run run = test::reduced_mirror(150, 1200, -1, radii,
                                                    {0.01f, 0.05f, 0.09f, 0.14f, 0.19f, 0.24f, 0.3f, 0.36f, 0.43f, 0.55f}, 1);
    const auto tests = read({{"ten.csv", csv({{run, 1, "2026-03-01T21:00:00+01:00"}})}});
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(zones_of(tests[0].run), 10);
    EXPECT_EQ(bits(tests[0].run.zones.reading[10]), bits(0.55f));
}

TEST(Report, AResumedSessionCountsEachTestOnce) {
    // The killed session's file holds tests 1 and 2; the resumed session's
    // file begins with them as they stand there, then its own 3 and 4.
    const std::string first = csv({{set_a, 1, "2026-03-01T21:00:00+01:00"}, {set_b, 2, "2026-03-01T21:05:00+01:00"}});
    const std::string resumed = csv({{set_a, 1, "2026-03-01T21:00:00+01:00"},
                                     {set_b, 2, "2026-03-01T21:05:00+01:00"},
                                     {set_c, 3, "2026-03-02T19:00:00+01:00"},
                                     {set_a, 4, "2026-03-02T19:10:00+01:00"}});
    for (bool resumed_first : {false, true}) {
        const auto tests = resumed_first ? read({{"b.csv", resumed}, {"a.csv", first}})
                                         : read({{"a.csv", first}, {"b.csv", resumed}});
        const Report report = build_report(tests);
        ASSERT_EQ(report.mirrors.size(), 1u);
        const MirrorReport& m = report.mirrors[0];
        ASSERT_EQ(m.tests.size(), 4u) << resumed_first;
        EXPECT_EQ(m.tests[0].record->file, "a.csv");
        EXPECT_EQ(m.tests[1].record->file, "a.csv");
        EXPECT_EQ(m.tests[2].record->file, "b.csv");
        ASSERT_EQ(m.sittings.size(), 2u);
        EXPECT_EQ(m.sittings[0].sets, (std::vector<int>{1, 2}));
        EXPECT_EQ(m.sittings[1].sets, (std::vector<int>{3, 4}));
    }
}

TEST(Report, MirrorsAreGroupedAndADroppedSetLeavesTheAverage) {
    const knifeedge::Run other = reduced({0.02f, 0.31f, 0.6f}, 1, 152);
    const auto tests = read({{"dir/s.csv", csv({{set_a, 1, "2026-03-01T21:00:00+01:00"},
                                                {other, 2, "2026-03-01T21:01:00+01:00"},
                                                {set_b, 3, "2026-03-01T21:02:00+01:00"},
                                                {set_c, 4, "2026-03-01T21:03:00+01:00"}})}});
    const Report all = build_report(tests);
    ASSERT_EQ(all.mirrors.size(), 2u);
    EXPECT_EQ(all.mirrors[0].sittings[0].sets, (std::vector<int>{1, 3, 4}));
    const Report dropped = build_report(tests, {{"s.csv", 3}});
    EXPECT_EQ(dropped.mirrors[0].sittings[0].sets, (std::vector<int>{1, 4}));
    EXPECT_EQ(dropped.mirrors[0].sittings[0].dropped, (std::vector<int>{3}));
    EXPECT_TRUE(dropped.mirrors[0].tests[1].dropped);

    // The average is reduced with the magnification of the last set it
    // averages: a dropped last set does not lend it its own.
    const knifeedge::Run c_at_10 = reduced({0.01f, 0.3f, 0.62f}, 10);
    const auto at_10 = read({{"t.csv", csv({{set_a, 1, "2026-03-01T21:00:00+01:00"},
                                            {set_b, 2, "2026-03-01T21:01:00+01:00"},
                                            {c_at_10, 3, "2026-03-01T21:02:00+01:00"}})}});
    EXPECT_EQ(build_report(at_10).mirrors[0].sittings[0].run.values.vertical_magnification, 10.0f);
    const Report without = build_report(at_10, {{"t.csv", 3}});
    EXPECT_EQ(without.mirrors[0].sittings[0].sets, (std::vector<int>{1, 2}));
    EXPECT_EQ(without.mirrors[0].sittings[0].run.values.vertical_magnification, 1.0f);

    // A repeat at another magnification named to be dropped leaves out the
    // set it repeats, and both its reductions show as dropped.
    const auto repeated = read({{"r.csv", csv({{set_a, 1, "2026-03-01T21:00:00+01:00"},
                                              {reduced({0.02f, 0.31f, 0.6f}, 10), 2, "2026-03-01T21:00:30+01:00"},
                                              {set_b, 3, "2026-03-01T21:01:00+01:00"},
                                              {set_c, 4, "2026-03-01T21:02:00+01:00"}})}});
    const Report repeat_dropped = build_report(repeated, {{"r.csv", 2}});
    const MirrorReport& r = repeat_dropped.mirrors[0];
    EXPECT_EQ(r.sittings[0].sets, (std::vector<int>{3, 4}));
    EXPECT_EQ(r.sittings[0].dropped, (std::vector<int>{1}));
    EXPECT_TRUE(r.tests[0].dropped);
    EXPECT_TRUE(r.tests[1].dropped);
    EXPECT_FALSE(r.tests[2].dropped);
}

TEST(Report, MirrorsAsJobsInAnyOrderGiveTheSameReport) {
    // The mirrors' figures as jobs run last to first: the text and the page
    // are the same as from one job after the other, and the page's parts
    // put together are the page.
    const knifeedge::Run other = reduced({0.02f, 0.31f, 0.6f}, 1, 152);
    const auto tests = read({{"s.csv", csv({{set_a, 1, "2026-03-01T21:00:00+01:00"},
                                            {other, 2, "2026-03-01T21:01:00+01:00"},
                                            {set_b, 3, "2026-03-01T21:02:00+01:00"},
                                            {other, 4, "2026-03-08T21:03:00+01:00"}})}});
    const JobRunner backwards = [](std::size_t count, const std::function<void(std::size_t)>& job) {
        for (std::size_t i = count; i-- > 0;) job(i);
    };
    const Report serial = build_report(tests), reversed = build_report(tests, {}, backwards);
    ASSERT_EQ(serial.mirrors.size(), 2u);
    EXPECT_EQ(report_text(reversed), report_text(serial));
    EXPECT_EQ(report_html(reversed), report_html(serial));
    EXPECT_EQ(report_text(serial), mirror_text(serial.mirrors[0]) + "\n" + mirror_text(serial.mirrors[1]));
    EXPECT_EQ(report_html(serial), report_html_head() + mirror_html(serial.mirrors[0], 0) +
                                       mirror_html(serial.mirrors[1], 1) + report_html_tail(serial));
}

TEST(Report, ThePageCountsInWordsAndPutsErrorsOnTheValues) {
    const auto one = read({{"s.csv", csv({{set_a, 1, "2026-03-01T21:00:00+01:00"}})}});
    const std::string single = report_html(build_report(one));
    EXPECT_NE(single.find("<p>1 test in 1 sitting.</p>"), std::string::npos);
    const auto three = read({{"s.csv", csv({{set_a, 1, "2026-03-01T21:00:00+01:00"},
                                            {set_b, 2, "2026-03-01T21:01:00+01:00"},
                                            {set_c, 3, "2026-03-01T21:02:00+01:00"}})}});
    const std::string html = report_html(build_report(three));
    EXPECT_NE(html.find("<p>3 tests in 1 sitting.</p>"), std::string::npos);
    EXPECT_NE(html.find("3 sets"), std::string::npos);
    // No error on a lambda/n: "λ/21 ± 3" is what a reader cannot use.
    for (std::size_t at = html.find("\xCE\xBB/"); at != std::string::npos; at = html.find("\xCE\xBB/", at + 1)) {
        std::size_t end = at + 3;
        while (end < html.size() && (std::isdigit(static_cast<unsigned char>(html[end])) || html[end] == '.')) ++end;
        EXPECT_NE(html.compare(end, 4, " \xC2\xB1"), 0) << html.substr(at, 20);
    }
    EXPECT_NE(html.find("Millies-Lacroix plot of sitting 1"), std::string::npos);
    EXPECT_NE(html.find("The Couder criterion, zone by zone"), std::string::npos);
    EXPECT_NE(html.find("Readings of sitting 1 against theory"), std::string::npos);
    // Every figure has its title and description, and, each having more
    // than one entry here, its legend: the profile, the Millies-Lacroix
    // plot, the readings, every test's profile and four over time; the
    // surface map has its colour scale instead.  No number is "nan" (a
    // word that holds it, "nanometres", is no number).
    auto has_nan_number = [](const std::string& svg) {
        for (std::size_t at = svg.find("nan"); at != std::string::npos; at = svg.find("nan", at + 1))
            if ((at == 0 || !std::isalpha(static_cast<unsigned char>(svg[at - 1]))) &&
                (at + 3 == svg.size() || !std::isalpha(static_cast<unsigned char>(svg[at + 3]))))
                return true;
        return false;
    };
    std::size_t figures = 0;
    for (std::size_t at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) {
        const std::string svg = html.substr(at, html.find("</svg>", at) - at);
        ++figures;
        EXPECT_NE(svg.find("<title id="), std::string::npos);
        EXPECT_NE(svg.find("<desc id="), std::string::npos);
        EXPECT_FALSE(has_nan_number(svg)) << svg.substr(0, 200);
        if (svg.rfind("<svg class=\"figure map\"", 0) == 0)
            EXPECT_NE(svg.find(">waves</text>"), std::string::npos);
        else
            EXPECT_NE(svg.find("class=\"legend\""), std::string::npos) << svg.substr(0, 200);
    }
    EXPECT_EQ(figures, 9u);
}

TEST(Report, TheTextsFiguresEndInTheSameColumnOnEveryLine) {
    // An average's figures carry "±" (two bytes, one character); a line of
    // the average must still end each figure in the column of the tests'.
    const auto tests = read({{"s.csv", csv({{set_a, 1, "2026-03-01T21:00:00+01:00"},
                                            {set_b, 2, "2026-03-01T21:01:00+01:00"},
                                            {set_c, 3, "2026-03-01T21:02:00+01:00"}})}});
    const std::string text = report_text(build_report(tests));
    ASSERT_NE(text.find("±"), std::string::npos) << text;
    // Where, in characters, each of the first eleven words of a line ends:
    // the time, two words of what the line is, then the sets and figures.
    auto word_ends = [](const std::string& line) {
        std::vector<std::size_t> ends;
        std::size_t characters = 0;
        bool in_word = false;
        for (std::size_t i = 0; i < line.size() && ends.size() < 11; ++i) {
            if ((static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) continue;
            const bool blank = line[i] == ' ';
            if (blank && in_word) ends.push_back(characters);
            in_word = !blank;
            ++characters;
        }
        return ends;
    };
    std::istringstream lines(text);
    std::string line;
    std::vector<std::vector<std::size_t>> rows;
    while (std::getline(lines, line))
        if (line.rfind("2026", 0) == 0) rows.push_back(word_ends(line));
    ASSERT_EQ(rows.size(), 4u) << text;  // three tests and the average
    for (const auto& row : rows) {
        ASSERT_EQ(row.size(), 11u) << text;
        EXPECT_EQ(std::vector<std::size_t>(row.begin() + 3, row.end()),
                  std::vector<std::size_t>(rows.front().begin() + 3, rows.front().end()))
            << text;
    }
}

TEST(Report, TextFromAFileStandsInThePageEscapedAndAsUtf8) {
    // The time is the file's own text: markup in it is shown, not taken as
    // markup, and bytes that are not UTF-8 or are control characters
    // become U+FFFD.
    const std::string time = "<b>&\"x\xff\x01\xc3\xa9";
    const auto tests = read({{"s.csv", csv({{set_a, 1, time}, {set_b, 2, time}})}});
    const std::string html = report_html(build_report(tests));
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    EXPECT_NE(html.find("&lt;b&gt;&amp;&quot;x\xEF\xBF\xBD\xEF\xBF\xBD\xc3\xa9"), std::string::npos);
    EXPECT_EQ(html.find('\xff'), std::string::npos);
    EXPECT_EQ(html.find('\x01'), std::string::npos);
}

TEST(Report, EachBadInputIsNamedWithItsLine) {
    const std::string good = csv({{set_a, 1, "2026-03-01T21:00:00+01:00"}, {set_b, 2, "2026-03-01T21:05:00+01:00"}});
    auto line_start = [&](int n) {
        std::size_t at = 0;
        for (int i = 1; i < n; ++i) at = good.find('\n', at) + 1;
        return at;
    };
    auto replaced = [&](int line, std::string_view from, std::string_view to) {
        std::string text = good;
        const std::size_t at = text.find(from, line_start(line));
        text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        std::size_t line;
        std::string why;
    };
    const std::string row3 = good.substr(line_start(3), line_start(4) - line_start(3));
    const Case cases[] = {
        {"test,time\r\n1,2\r\n", 1, "not the header"},
        {"", 1, "empty file"},
        {"\x89PNG\r\n\x1a\n", 1, "not the header"},
        {"%PDF-1.4 with no line end", 1, "not the header"},
        // A cell is quoted short, its control bytes written out.
        {replaced(3, "0.31", "0.3\x1b[2J" + std::string(100, '9')), 3,
         "the reading_mm \"0.3\\x1B[2J" + std::string(25, '9') + "...\" is not a number"},
        {good.substr(0, line_start(4) + 40) + "\r\n", 4, "fields where a row has 23"},
        {replaced(3, "0.31", "0.3x1"), 3, "reading_mm \"0.3x1\" is not a number"},
        {replaced(3, ",3,", ",3,,"), 3, "fields"},
        {good.substr(0, line_start(4)) + good.substr(line_start(5)), 4, "ends after zone 2 of 3"},
        {good + row3, 8, "zone 2 where the block starts with zone 1"},
        {replaced(3, "2026-03-01T21:00:00", "2026-03-01T21:00:01"), 3, "does not repeat"},
    };
    for (const Case& c : cases) {
        std::vector<TestRecord> tests;
        ReadError error;
        LeftOut left_out;
        EXPECT_FALSE(read_results(c.text, "f.csv", tests, error, left_out)) << c.why;
        EXPECT_EQ(error.line, c.line) << c.why << ": " << error.why;
        EXPECT_NE(error.why.find(c.why), std::string::npos) << error.why;
        EXPECT_TRUE(tests.empty());
    }
}

}  // namespace
}  // namespace knifeedge::analysis
