// Sessions of a fixed-source tester, headless: the readings a ray trace of
// the test's own gives for a 200 mm f/4 paraboloid with figure errors, typed
// with --fixed-source, reduce to the same table and curve as the
// moving-source readings of the same mirror typed directly; the screens say
// so on row 30 in either language; the session file opens with
// <FixedSource> and replays the same way without the option; the results
// carry the source column, and a file without it takes no fixed-source test.
#include "e2e/session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "temp_files.h"
#include "traced_mirror.h"

namespace knifeedge::e2e {
namespace {

namespace fs = std::filesystem;
using Wide = long double;

constexpr Wide r_mm = 1600;  // 200 mm f/4
const std::vector<Wide> mean_radii_mm = {15, 42.5L, 63.5L, 79, 93};  // of the outer radii 30 55 72 86 100
// The moving-source readings from the centre of curvature: the ideal
// paraboloid's 0.0703125, 0.564, 1.260, 1.950, 2.703, zones 2 to 5 astray.
// The source stands at the centre of curvature of the mirror's middle:
// zone 1 is ideal.  The conversion takes zone 1's departure for the bench's
// zero, which no reading tells apart from a source that stands off the
// centre of curvature; such a source would shift the outer zones a little
// against the inner ones, by about their (h / R)^2 times its offset.
const std::vector<Wide> moving_mm = {225 / 3200.0L, 0.590L, 1.280L, 1.960L, 2.700L};
// The benches' zeros: the moving-source readings are typed 0.1 mm beyond the
// centre of curvature, the fixed-source ones 0.2 mm, which converts to 0.1.
constexpr Wide moving_zero_mm = 0.1L, fixed_zero_mm = 0.2L;

std::string number(Wide v, int decimals) {
    char text[40];
    std::snprintf(text, sizeof text, "%.*Lf", decimals, v);
    return text;
}

// The session: the mirror, the five readings (a dump after the first), the
// magnification, the menu, the table, the curve, the magnification kept,
// the end.  Dumps: readings, menu, table, curve, the end.
std::string keys_with(const std::vector<std::string>& readings, std::string_view first = "x") {
    std::string k = std::string(first) + "200\n800\n5\n-1\n30\n55\n72\n86\n100\n" + readings[0] + "\n<shot>";
    for (std::size_t i = 1; i < readings.size(); ++i) k += readings[i] + "\n";
    return k + "50\n<shot>1<shot>x2<shot>x\n5";
}

std::vector<std::string> typed(const std::vector<Wide>& values, int decimals, Wide zero_mm = 0) {
    std::vector<std::string> out;
    for (const Wide v : values) out.push_back(number(v + zero_mm, decimals));
    return out;
}

std::vector<std::string> moving_typed() { return typed(moving_mm, 7, moving_zero_mm); }

// Where the light of the source at the centre of curvature comes back from
// each zone, whose normal meets the axis at its moving-source reading.
std::vector<Wide> fixed_mm() {
    std::vector<Wide> out;
    for (std::size_t i = 0; i < moving_mm.size(); ++i)
        out.push_back(testing::fixed_reading_of_normal(mean_radii_mm[i], r_mm, -1, moving_mm[i]));
    return out;
}

// Rows 1 to 29 of two dumps.
void expect_same_rows(const Dump& a, const Dump& b, const std::string& what) {
    for (int r = 1; r <= 29; ++r) EXPECT_EQ(a.row(r), b.row(r)) << what << ", row " << r << "\n" << a.grid() << b.grid();
}

TEST(FixedSource, ConvertedReadingsReduceAsTheMovingSourceReadingsTypedDirectly) {
    const Session moving = run_session(keys_with(moving_typed()));
    const Session fixed = run_session(keys_with(typed(fixed_mm(), 7, fixed_zero_mm)), {"--fixed-source"});
    ASSERT_EQ(moving.exit_status, 0) << moving.report();
    ASSERT_EQ(fixed.exit_status, 0) << fixed.report();
    ASSERT_EQ(fixed.dumps.size(), 5u) << fixed.report();
    ASSERT_EQ(moving.dumps.size(), 5u) << moving.report();
    const char* screens[] = {"readings", "menu", "table", "curve"};
    for (std::size_t d = 0; d < 4; ++d) {
        // The readings screen shows what was typed; the others the same.
        if (d > 0) expect_same_rows(fixed.dumps[d], moving.dumps[d], screens[d]);
        EXPECT_TRUE(row_is(moving.dumps[d], 30, "")) << screens[d];
    }
    EXPECT_EQ(fixed.tones, moving.tones);
    EXPECT_TRUE(row_contains(fixed.dumps[2], 4, "0.170")) << "the table shows the converted readings";

    // Halved, the same readings give another table.
    std::vector<Wide> halved;
    for (const Wide f : fixed_mm()) halved.push_back((f + fixed_zero_mm) / 2);
    const Session halving = run_session(keys_with(typed(halved, 7)));
    bool differs = false;
    for (int r = 1; r <= 29; ++r) differs = differs || halving.dumps.at(2).row(r) != moving.dumps[2].row(r);
    EXPECT_TRUE(differs) << halving.dumps.at(2).grid();
}

TEST(FixedSource, TheScreensSaySoOnRow30InEitherLanguage) {
    const std::string keys = keys_with(typed(fixed_mm(), 7, fixed_zero_mm));
    for (const auto& [language, note] :
         {std::pair<std::string, std::string>{"de", "Feste Lichtquelle: Ablesungen umgerechnet"},
          std::pair<std::string, std::string>{"en", "Fixed source: readings converted"}}) {
        const Session s = run_session(keys, {"--fixed-source", "--language", language});
        ASSERT_EQ(s.exit_status, 0) << s.report();
        ASSERT_EQ(s.dumps.size(), 5u) << s.report();
        // Centred as the menu centres: from column 41 - length / 2, halves
        // to the even column (20 for 41 characters, 25 for 32).
        const int column = language == "de" ? 20 : 25;
        for (std::size_t d = 0; d < 4; ++d)
            EXPECT_TRUE(row_is(s.dumps[d], 30, std::string(static_cast<std::size_t>(column - 1), ' ') + note))
                << language << ", dump " << d + 1;
    }
}

TEST(FixedSource, TheSessionFileRecordsItAndReplaysTheSameWay) {
    const fs::path dir = testing::make_temp_folder();
    const fs::path kept = dir / "fixed.keys";
    const Session first = run_session(keys_with(typed(fixed_mm(), 7, fixed_zero_mm)), {"--fixed-source", "--session", kept.string()});
    ASSERT_EQ(first.exit_status, 0) << first.report();
    const std::string file = testing::contents(kept);
    EXPECT_EQ(file.rfind("<FixedSource>x200\n800\n", 0), 0u) << file;

    // The kept file replayed as it stands, without the option.
    const Session replayed = run_session(file);
    ASSERT_EQ(replayed.exit_status, 0) << replayed.report();
    ASSERT_EQ(replayed.dumps.size(), 1u);
    EXPECT_EQ(replayed.last().text, first.last().text);
    // Typed from a key file that says so, the option is not needed either.
    const Session from_file = run_session(keys_with(typed(fixed_mm(), 7, fixed_zero_mm), "<FixedSource>x"));
    ASSERT_EQ(from_file.dumps.size(), 5u) << from_file.report();
    for (std::size_t d = 0; d < 5; ++d) EXPECT_EQ(from_file.dumps[d].text, first.dumps[d].text) << d;

    // A moving-source session is not taken up as a fixed-source one.
    const fs::path moving = dir / "moving.keys";
    testing::write_file(moving, keys_with(moving_typed()));
    std::string out, err;
    EXPECT_EQ(run_binary({"--fixed-source", "--resume", moving.string()}, dir, out, err), 2);
    EXPECT_NE(err.find(moving.string() + ": its readings come from a moving source; --fixed-source cannot take it up"),
              std::string::npos)
        << err;
    fs::remove_all(dir);
}

TEST(FixedSource, ResultsCarryTheSourceColumnOnlyWhereTheyMay) {
    const fs::path dir = testing::make_temp_folder();
    const fs::path log = dir / "mirror.csv";
    const Session fixed = run_session(keys_with(typed(fixed_mm(), 7, fixed_zero_mm)), {"--fixed-source", "--log", log.string()});
    ASSERT_EQ(fixed.exit_status, 0) << fixed.report();
    const auto lines_of = [](const std::string& text) {
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        return lines;
    };
    auto rows = lines_of(testing::contents(log));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_TRUE(rows[0].ends_with(",wavefront_lambda_n,source")) << rows[0];
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_TRUE(rows[i].ends_with(",fixed")) << rows[i];

    // A moving-source session's tests go into that file marked as such.
    const Session moving = run_session(keys_with(moving_typed()), {"--log", log.string()});
    ASSERT_EQ(moving.exit_status, 0) << moving.report();
    rows = lines_of(testing::contents(log));
    ASSERT_EQ(rows.size(), 11u);
    for (std::size_t i = 6; i < rows.size(); ++i) EXPECT_TRUE(rows[i].ends_with(",moving")) << rows[i];
    // The converted readings are the moving-source ones.

    // A file without the column takes no fixed-source test: one line, the
    // file as it was, the session to its end.
    const fs::path plain = dir / "plain.csv";
    const Session first = run_session(keys_with(moving_typed()), {"--log", plain.string()});
    const std::string before = testing::contents(plain);
    EXPECT_EQ(before.find("source"), std::string::npos);
    const Session refused = run_session(keys_with(typed(fixed_mm(), 7, fixed_zero_mm)), {"--fixed-source", "--log", plain.string()});
    EXPECT_EQ(refused.exit_status, 0) << refused.report();
    EXPECT_NE(refused.stderr_text.find(plain.string() + ": its rows have no source column"), std::string::npos)
        << refused.stderr_text;
    EXPECT_EQ(testing::contents(plain), before);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace knifeedge::e2e
