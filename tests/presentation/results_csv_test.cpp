// The CSV text of a reduction: the header row, one row per zone whose every
// number reads back as exactly the float in the run record, the curve's
// lambda/n figures (empty when the profile does not close), empty cells for
// values that are not finite, and RFC 4180 quoting.
#include "presentation/results_csv.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "csv_rows.h"
#include "presentation/presentation_fixture.h"

namespace knifeedge {
namespace {

using testing::reduced_run;
using testing::rows_of;
using testing::TypedMirror;

// The columns in the order the results file promises.
const std::vector<std::string> columns = {
    "test", "time", "diameter_mm", "focal_length_mm", "conic_constant", "zone_count", "magnification", "zone",
    "outer_radius_mm", "mean_radius_mm", "zone_width_mm", "drt0_mm", "drt1_mm", "reading_mm",
    "observed_error_mm", "correction_mm", "corrected_error_mm", "kn", "slope", "dh", "height",
    "surface_lambda_n", "wavefront_lambda_n",
};

std::size_t column(const std::string& name) {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name) return i;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// The cell as the float it reads back as, compared bit for bit.
::testing::AssertionResult reads_back_as(const std::string& cell, float stored) {
    char* end = nullptr;
    const float read = std::strtof(cell.c_str(), &end);
    if (cell.empty() || *end != '\0')
        return ::testing::AssertionFailure() << "\"" << cell << "\" is not a number";
    if (std::bit_cast<std::uint32_t>(read) != std::bit_cast<std::uint32_t>(stored))
        return ::testing::AssertionFailure() << "\"" << cell << "\" reads back as " << read << ", stored "
                                             << stored;
    return ::testing::AssertionSuccess();
}

// A mirror of typed radii with decimals and readings of four decimals, so
// that most stored values need all nine digits.
TypedMirror odd_mirror() {
    return {152.4f, 1219.2f, -1.05f, {19.7f, 38.31f, 51.06f, 61.7f, 70.43f, 76.2f},
            {0.0131f, 0.1587f, 0.3003f, 0.4659f, 0.6273f, 0.7481f}, 2.5f};
}

TEST(ResultsCsv, TheHeaderRowNamesTheColumnsInOrder) {
    const auto rows = rows_of(std::string(results_csv_header()));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], columns);
}

// The source column, last, only where the file has it: `fixed` or
// `moving` on every row, the rows before it as they are without it.
TEST(ResultsCsv, TheSourceColumnComesLastInAFileThatHasIt) {
    auto with_source = columns;
    with_source.push_back("source");
    EXPECT_EQ(rows_of(std::string(results_csv_header(true))), (std::vector<std::vector<std::string>>{with_source}));

    knifeedge::Run run = reduced_run(odd_mirror());
    const std::string plain = results_csv_block(run, 2, "t");
    for (const auto& [source, cell] : {std::pair{LightSource::moving, "moving"}, std::pair{LightSource::fixed, "fixed"}}) {
        run.source = source;
        EXPECT_EQ(results_csv_block(run, 2, "t"), plain) << cell;
        const auto rows = rows_of(results_csv_block(run, 2, "t", true));
        const auto plain_rows = rows_of(plain);
        ASSERT_EQ(rows.size(), 6u);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            auto row = rows[i];
            EXPECT_EQ(row.back(), cell);
            row.pop_back();
            EXPECT_EQ(row, plain_rows[i]);
        }
    }
}

TEST(ResultsCsv, EveryCellReadsBackAsTheStoredFloat) {
    const knifeedge::Run run = reduced_run(odd_mirror());
    const std::string time = "2026-03-01T21:07:45+01:00";
    const auto rows = rows_of(results_csv_block(run, 7, time));
    ASSERT_EQ(rows.size(), 6u);

    const ZoneTable& t = run.zones;
    for (int zone = 1; zone <= 6; ++zone) {
        const auto& row = rows[static_cast<std::size_t>(zone - 1)];
        ASSERT_EQ(row.size(), columns.size()) << "zone " << zone;
        SCOPED_TRACE("zone " + std::to_string(zone));
        EXPECT_EQ(row[column("test")], "7");
        EXPECT_EQ(row[column("time")], time);
        EXPECT_EQ(row[column("zone")], std::to_string(zone));
        const struct {
            const char* name;
            float stored;
        } cells[] = {
            {"diameter_mm", run.mirror.diameter},
            {"focal_length_mm", run.mirror.focal_length},
            {"conic_constant", run.mirror.conic_constant},
            {"zone_count", run.mirror.zone_count},
            {"magnification", run.values.vertical_magnification},
            {"outer_radius_mm", t.outer_radius[zone]},
            {"mean_radius_mm", t.mean_radius[zone]},
            {"zone_width_mm", t.zone_width[zone]},
            {"drt0_mm", t.drt0[zone]},
            {"drt1_mm", t.drt1[zone]},
            {"reading_mm", t.reading[zone]},
            {"observed_error_mm", t.observed_error[zone]},
            {"correction_mm", run.summary.correction},
            {"corrected_error_mm", t.corrected_error[zone]},
            {"kn", t.kn[zone]},
            {"slope", t.slope[zone]},
            {"dh", t.dh[zone]},
            {"height", t.height[zone]},
        };
        for (const auto& c : cells) EXPECT_TRUE(reads_back_as(row[column(c.name)], c.stored)) << c.name;
    }
}

TEST(ResultsCsv, NumbersAreTheShortestTextsThatReadBack) {
    // Values whose shortest texts a person can write down.
    knifeedge::Run run = reduced_run({200, 1000, -1, {50, 100}, {0, 1}, 1});
    const auto rows = rows_of(results_csv_block(run, 1, "t"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][column("diameter_mm")], "200");
    EXPECT_EQ(rows[0][column("conic_constant")], "-1");
    EXPECT_EQ(rows[0][column("mean_radius_mm")], "25");
    EXPECT_EQ(rows[0][column("drt0_mm")], "0.15625");
    EXPECT_EQ(rows[1][column("drt0_mm")], "1.40625");
    EXPECT_EQ(rows[1][column("drt1_mm")], "1.25");
    EXPECT_EQ(rows[1][column("observed_error_mm")], "0.25");
    // No thousands separator, no exponent where the fixed form is shorter.
    run.mirror.focal_length = 12345.5f;
    run.zones.dh[1] = 1e-7f;
    run.zones.height[1] = 3e20f;
    const auto changed = rows_of(results_csv_block(run, 1, "t"));
    EXPECT_EQ(changed[0][column("focal_length_mm")], "12345.5");
    EXPECT_EQ(changed[0][column("dh")], "1e-07");
    EXPECT_EQ(changed[0][column("height")], "3e+20");
}

TEST(ResultsCsv, TheLambdaFiguresAreTheCurvesOnEveryRow) {
    // The worked two-zone mirror: lambda/9.56 on the glass, lambda/4.78 on
    // the wavefront.  A negative magnification gives -9.56, whose float lies
    // just below -9.56: half of it cut to two decimals is -4.79 before the
    // sign goes.  A flat profile shows 0.
    struct Case {
        const char* what;
        float magnification;
        std::vector<float> readings;
        float forced_denominator;  // NaN: as reduced
        const char* surface;
        const char* wavefront;
    };
    const float as_reduced = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"worked mirror", 1, {0, 1}, as_reduced, "9.56", "4.78"},
        {"negative magnification", -1, {0, 1}, as_reduced, "9.56", "4.79"},
        {"flat profile", 1, {0, 1.25f}, as_reduced, "0", "0"},
        {"wavefront cut before the sign goes", 1, {0, 1}, -9.57f, "9.57", "4.79"},
    };
    for (const auto& c : cases) {
        knifeedge::Run run = reduced_run({200, 1000, -1, {50, 100}, c.readings, c.magnification});
        if (!std::isnan(c.forced_denominator)) run.summary.accuracy_denominator = c.forced_denominator;
        const auto rows = rows_of(results_csv_block(run, 1, "t"));
        ASSERT_EQ(rows.size(), 2u) << c.what;
        for (const auto& row : rows) {
            EXPECT_EQ(row[column("surface_lambda_n")], c.surface) << c.what;
            EXPECT_EQ(row[column("wavefront_lambda_n")], c.wavefront) << c.what;
        }
    }
}

TEST(ResultsCsv, AProfileThatDoesNotCloseHasEmptyLambdaCells) {
    // The curve shows no result line: the edge 0.015 wavelength or more away
    // from the centre, or a magnification of 0.
    struct Case {
        float edge_height;
        float magnification;
        bool closes;
    };
    const Case cases[] = {
        {0.0149f, 1, true}, {0.015f, 1, false}, {-0.02f, 1, false}, {0.1f, 10, true}, {0.2f, 10, false}, {0, 0, false},
        // Closed only when the quotient is carried in long double (as a
        // single, 0.105 / 7 rounds to 0.015 itself).
        {0.105f, 7, true}, {std::nextafter(0.045f, 0.0f), 3, true}, {0.045f, 3, false},
    };
    for (const auto& c : cases) {
        knifeedge::Run run = reduced_run({200, 1000, -1, {50, 100}, {0, 1}, 1});
        run.summary.edge_height = c.edge_height;
        run.values.vertical_magnification = c.magnification;
        const auto rows = rows_of(results_csv_block(run, 1, "t"));
        ASSERT_EQ(rows.size(), 2u);
        for (const auto& row : rows) {
            ASSERT_EQ(row.size(), columns.size());
            EXPECT_EQ(row[column("surface_lambda_n")].empty(), !c.closes) << c.edge_height << " " << c.magnification;
            EXPECT_EQ(row[column("wavefront_lambda_n")].empty(), !c.closes) << c.edge_height << " " << c.magnification;
        }
    }
}

TEST(ResultsCsv, ValuesThatAreNotFiniteAreEmptyCells) {
    knifeedge::Run run = reduced_run({200, 1000, -1, {50, 100}, {0, 1}, 1});
    run.zones.kn[1] = std::numeric_limits<float>::quiet_NaN();
    run.zones.slope[1] = std::numeric_limits<float>::infinity();
    run.zones.dh[2] = -std::numeric_limits<float>::infinity();
    run.summary.correction = std::numeric_limits<float>::quiet_NaN();
    const auto rows = rows_of(results_csv_block(run, 1, "t"));
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) ASSERT_EQ(row.size(), columns.size());
    EXPECT_EQ(rows[0][column("kn")], "");
    EXPECT_EQ(rows[0][column("slope")], "");
    EXPECT_EQ(rows[1][column("dh")], "");
    EXPECT_EQ(rows[0][column("correction_mm")], "");
    EXPECT_EQ(rows[1][column("correction_mm")], "");
    EXPECT_TRUE(reads_back_as(rows[1][column("kn")], run.zones.kn[2]));
}

TEST(ResultsCsv, OneRowPerZoneWithTheZoneNumber) {
    for (const std::vector<float>& radii : {std::vector<float>{50, 100},
                                            std::vector<float>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100}}) {
        const knifeedge::Run run = reduced_run({200, 1000, -1, radii, {}, 1});
        const auto rows = rows_of(results_csv_block(run, 3, "t"));
        ASSERT_EQ(rows.size(), radii.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i][column("zone")], std::to_string(i + 1));
            EXPECT_EQ(rows[i][column("zone_count")], std::to_string(radii.size()));
        }
    }
}

TEST(ResultsCsv, FieldsAreQuotedOnlyWhenTheyMustBe) {
    struct Case {
        const char* text;
        const char* field;
    };
    const Case cases[] = {
        {"2026-03-01T21:07:45+01:00", "2026-03-01T21:07:45+01:00"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"x\"", "\"say \"\"x\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"line\nfeed", "\"line\nfeed\""},
    };
    for (const auto& c : cases) EXPECT_EQ(csv_field(c.text), c.field) << c.text;

    const knifeedge::Run run = reduced_run({200, 1000, -1, {50, 100}, {0, 1}, 1});
    const std::string block = results_csv_block(run, 1, "a,b");
    EXPECT_EQ(block.substr(0, 8), "1,\"a,b\",");
}

}  // namespace
}  // namespace knifeedge
