// The numeric results table: headers and values in their rows and columns,
// the rounding to three decimals, the frame, the key that ends it.
#include "presentation/presentation.h"

#include <algorithm>
#include <cstring>

#include "presentation/presentation_fixture.h"

namespace knifeedge::testing {
namespace {

// First screen column of each of the six value cells and of the header above it. A cell is seven
// characters wide and four blanks follow, so the step is 11 and the last cell ends at column 69.
constexpr int value_columns[] = {8, 19, 30, 41, 52, 63};

struct ResultsTable : ResultScreen {
    // Gtest builds a new fixture for each test, so a test may overwrite the record freely. The
    // name is qualified because a plain Run here would find the member function of gtest's own
    // Test class.
    knifeedge::Run run = reduced_run(two_zone_mirror());

    // True when results_table came back on the one key supplied; with no key run_with_keys yields
    // false, which the last test relies on.
    bool show() {
        return run_with_keys("k", [&] { results_table(screen, run); });
    }
    // Columns 8 to 69: the six cells of seven characters with four blanks
    // between them.
    std::string value_row(int r) const { return cells(r, 8, 69); }
};

// The cells must come already padded to seven characters: 6 * 7 + 5 * 4 = 62 characters, the width
// of value_row.
std::string six_cells(const char* a, const char* b, const char* c, const char* d, const char* e, const char* f) {
    const std::string gap = blanks(4);
    return std::string(a) + gap + b + gap + c + gap + d + gap + e + gap + f;
}

TEST_F(ResultsTable, TwoZoneMirrorShowsItsColumnsInTwoBlocks) {
    ASSERT_TRUE(show());
    const char* headers[2][6] = {
        {"AUS.RAD.", "MIT.RAD.", "ZON.BREITE", "  DRT(0)", " DRT(1)", " DRO(1)"},
        {"OBS.FEHL.", " CORREK.", "CORR.FEHL", "  < KN >", " NEIGUNG", " < DH >"},
    };
    for (int b = 0; b < 2; ++b) {
        const int r = b == 0 ? 2 : 16;
        for (int c = 0; c < 6; ++c) {
            const int len = static_cast<int>(std::string_view(headers[b][c]).size());
            const int col = value_columns[c];
            EXPECT_EQ(cells(r, col, col + len - 1), headers[b][c]) << grid_dump(screen);
            // The gap runs to the column before the next header, or to 74 after the last one.
            // ZON.BREITE fills columns 30 to 39, so its gap is column 40 alone.
            const int gap_end = c < 5 ? value_columns[c + 1] - 1 : 74;
            EXPECT_EQ(cells(r, col + len, gap_end), blanks(gap_end - col - len + 1)) << headers[b][c];
        }
        // The left side of the frame at pixel 25 lies in column 4, pixels 24 to 31, so the inside
        // starts at column 5.
        EXPECT_EQ(cells(r, 5, 7), blanks(3));
    }
    // Mean radii 25 and 75, widths 50, drt0 0.15625 and 1.40625, drt1 0 and
    // 1.25, readings 0 and 1.
    EXPECT_EQ(value_row(4), six_cells(" 50.000", " 25.000", " 50.000", "  0.156", "  0.000", "  0.000"));
    EXPECT_EQ(value_row(5), six_cells("100.000", " 75.000", " 50.000", "  1.406", "  1.250", "  1.000"));
    // Observed errors 0 and 0.25; the correction, a little below -0.1875,
    // in both rows; corrected errors -0.1875 and 0.0625 less that little;
    // kn 0.0111607 and 0.0334821; slopes -+0.0020926; dh -+0.104632.
    EXPECT_EQ(value_row(18), six_cells("  0.000", " -0.188", " -0.188", "  0.011", " -0.002", " -0.105"));
    EXPECT_EQ(value_row(19), six_cells("  0.250", " -0.188", "  0.062", "  0.033", "  0.002", "  0.105"));
    for (int r : {6, 7, 8, 9, 10, 11, 12, 13, 17, 20, 21, 22, 23, 24, 25, 26, 27})
        EXPECT_EQ(cells(r, 5, 74), blanks(70)) << "row " << r << "\n" << grid_dump(screen);
}

TEST_F(ResultsTable, HeadersAreYellowValuesGreyFrameGreen) {
    ASSERT_TRUE(show());
    for (int col : value_columns) {
        EXPECT_EQ(colour_at(2, col + 4), 14) << col;  // a letter of every header
        EXPECT_EQ(colour_at(16, col + 4), 14) << col;
        // The last character of a cell is the third decimal, so a digit stands here whatever the
        // value.
        EXPECT_EQ(colour_at(4, col + 6), 7) << col;
        EXPECT_EQ(colour_at(19, col + 6), 7) << col;
    }
    // World x 10 and 239 land on pixel columns 25 and 599 (x * 639 / 255);
    // world y 174, 83 and -8 on pixel rows 2, 221 and 440 ((175 - y) * 479 / 199).
    for (int x : {25, 300, 599}) {
        EXPECT_EQ(pixel(x, 2), 10) << x;
        EXPECT_EQ(pixel(x, 221), 10) << x;
        EXPECT_EQ(pixel(x, 440), 10) << x;
    }
    EXPECT_EQ(pixel(300, 3), 0);
    EXPECT_EQ(pixel(300, 222), 0);
    EXPECT_EQ(pixel(300, 439), 0);
    for (int y : {2, 100, 300, 440}) {
        EXPECT_EQ(pixel(25, y), 10) << y;
        EXPECT_EQ(pixel(599, y), 10) << y;
        EXPECT_EQ(pixel(24, y), 0) << y;
        EXPECT_EQ(pixel(600, y), 0) << y;
    }
}

TEST_F(ResultsTable, TenZonesFillRows4To13And18To27) {
    // The record is changed after its reduction and not reduced again, so the table must print the
    // columns as stored.
    run.mirror.zone_count = 10;
    for (int z = 1; z <= 10; ++z) {
        run.zones.outer_radius[z] = static_cast<float>(z);
        run.zones.dh[z] = -static_cast<float>(z);
    }
    ASSERT_TRUE(show());
    for (int z = 1; z <= 10; ++z) {
        // Ten takes one blank less, which keeps the cell at seven characters.
        const std::string shown = (z < 10 ? "  " : " ") + std::to_string(z) + ".000";
        EXPECT_EQ(cells(z + 3, 8, 14), shown) << grid_dump(screen);
        EXPECT_EQ(cells(z + 17, 63, 69), (z < 10 ? " -" : "-") + std::to_string(z) + ".000");
    }
    // The line between the blocks runs through row 14, clear of the values.
    EXPECT_EQ(cells(15, 5, 74), blanks(70));
}

TEST_F(ResultsTable, ValuesAreRoundedToThreeDecimalsHalvesUpwards) {
    struct Case {
        float value;
        const char* shown;
    };
    // Halves go towards plus infinity: -187.5 thousandths become -187, 62.5 become 63. A negative
    // value that rounds to zero loses its sign, and one too wide for seven characters is printed
    // in full behind a percent sign.
    const Case cases[] = {
        {1.2344f, "  1.234"},  {1.2346f, "  1.235"},   {-1.2346f, " -1.235"},  {-0.0004f, "  0.000"},
        {-0.1875f, " -0.187"}, {0.0625f, "  0.063"},   {999.9996f, "%1000.000"}, {1234.5f, "%1234.500"},
        {-12.3456f, "-12.346"}, {0.0005f, "  0.001"},
    };
    run.mirror.zone_count = 1;
    for (const Case& c : cases) {
        run.zones.drt1[1] = c.value;
        ASSERT_TRUE(show());
        const int len = static_cast<int>(std::string_view(c.shown).size());
        // Nine characters from column 52 end at 60, still in the gap before the next cell at 63.
        EXPECT_EQ(cells(4, 52, 51 + len), c.shown) << c.value << "\n" << grid_dump(screen);
    }
}

TEST_F(ResultsTable, CorrectionColumnShowsTheSummaryValueInEveryRow) {
    run.mirror.zone_count = 4;
    run.summary.correction = 3.25f;
    // Nines would appear as 9.000 if the table read this column for the correction.
    run.zones.unused_column.fill(9);
    ASSERT_TRUE(show());
    for (int r = 18; r <= 21; ++r) EXPECT_EQ(cells(r, 19, 25), "  3.250") << r;
    EXPECT_EQ(cells(22, 19, 25), blanks(7));
}

TEST_F(ResultsTable, ShowingTwiceGivesTheSameScreenAndConsumesOneKeyEach) {
    const knifeedge::Run before = run;
    platform.keys = {"a", "b", "c"};
    results_table(screen, run);
    EXPECT_EQ(platform.keys.size(), 2u);
    const Frame first = screen.frame();
    // Copied before the second call, so that the comparison holds even if both frames share their
    // storage.
    const std::vector<std::uint8_t> first_pixels(first.attrs, first.attrs + 640 * 480);
    results_table(screen, run);
    EXPECT_EQ(platform.keys.size(), 1u);
    const Frame second = screen.frame();
    EXPECT_TRUE(std::equal(first_pixels.begin(), first_pixels.end(), second.attrs));
    EXPECT_EQ(std::memcmp(&before, &run, sizeof run), 0);
}

TEST_F(ResultsTable, WaitsForAKeyWithTheTableShown) {
    // No key is waiting, so the call does not finish normally; the value checked next proves that
    // the table is drawn before the wait.
    EXPECT_FALSE(run_with_keys("", [&] { results_table(screen, run); }));
    EXPECT_EQ(cells(4, 8, 14), " 50.000");
}

}  // namespace
}  // namespace knifeedge::testing
