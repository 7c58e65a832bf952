// Long typed lines in the real dialogues, through the headless program:
// a line beyond the editor's 255 characters, a line that wraps at column
// 81 and is mended with Backspace across the row end, and a line typed
// under the curve that wraps past row 29, where the screen scrolls.
#include <gtest/gtest.h>

#include <string>

#include "e2e/session.h"

namespace knifeedge::e2e {
namespace {

std::string repeat(char c, int n) { return std::string(static_cast<std::size_t>(n), c); }
const std::string backspace = "<Backspace>";
std::string backspaces(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += backspace;
    return s;
}

// Title key, the 200 mm f/6 mirror, Enter for four zones and the sphere.
const std::string to_radii = "x200\n1200\n\n\n";

TEST(LongLines, AReadingBeyond255CharactersKeepsItsFirst255) {
    // "2", 253 blanks and "5" are the 255 characters a line holds; the "9"
    // after them is not taken, so the reading is 25, not 259.
    const std::string reading = "2" + repeat(' ', 253) + "59";
    const Session s = run_session(to_radii + "\n\n\n\n" + reading + "<shot>\n\n\n\n\n1<shot>x5");
    ASSERT_EQ(s.exit_status, 0) << s.report();
    ASSERT_EQ(s.dumps.size(), 3u) << s.report();

    // The prompt ends in column 27; the line fills the rest of row 25 (53
    // characters), rows 26 and 27, and 42 characters of row 28.
    const Dump& typing = s.dumps[0];
    EXPECT_TRUE(row_is(typing, 25, "      DRO1 Zone  1 = mm. ? 2"));
    EXPECT_EQ(typing.cells(28, 42, 2), "5 ") << typing.grid();
    EXPECT_TRUE(row_is(typing, 29, ""));

    // The table's " DRO(1)" column (text column 63) shows the reading.
    const Dump& table = s.dumps[1];
    EXPECT_EQ(table.cells(4, 63, 7), " 25.000") << table.grid();
}

TEST(LongLines, ARadiusWrappedAtColumn81IsMendedWithBackspaceAcrossTheRowEnd) {
    // "      Aussenrad. Zone  1 = mm. ? " ends in column 33, so 46 zeros and
    // "1" fill row 25 and "234" start row 26.  Four Backspaces go back over
    // the row end to the "1"; "75" then stands at the end of row 25 and the
    // start of row 26.
    const std::string radius = repeat('0', 46) + "1234" + backspaces(4) + "75";
    const Session s = run_session(to_radii + radius + "<shot>\n\n\n\n" + "\n\n\n\n\n" + "1<shot>x5");
    ASSERT_EQ(s.exit_status, 0) << s.report();
    ASSERT_EQ(s.dumps.size(), 3u) << s.report();

    const Dump& typing = s.dumps[0];
    EXPECT_TRUE(row_is(typing, 25, "      Aussenrad. Zone  1 = mm. ? " + repeat('0', 46) + "7"));
    EXPECT_TRUE(row_is(typing, 26, "5"));

    // The table's "AUS.RAD." column (text column 8): 75, then the
    // recommended 66, 84 and 100 of Enter.
    const Dump& table = s.dumps[1];
    EXPECT_EQ(table.cells(4, 8, 7), " 75.000") << table.grid();
    EXPECT_EQ(table.cells(5, 8, 7), " 66.000") << table.grid();
    EXPECT_EQ(table.cells(7, 8, 7), "100.000") << table.grid();
}

TEST(LongLines, AMagnificationTypedUnderTheCurveScrollsTheScreenAndStaysReadable) {
    // Under the curve the prompt " Maßstab Vergr. Y = " stands on row 28 and
    // the line starts in column 21: 60 zeros fill row 28, 80 more row 29,
    // and the "3" after them makes the row-29 line end scroll rows 1..29 up
    // by one.  Three Backspaces take back "9", "3" and the last zero (now
    // at the end of row 28); "25" follows, so the line reads 25.
    const std::string magnification = repeat('0', 140) + "39" + backspaces(3) + "25";
    const std::string to_menu = to_radii + "\n\n\n\n" + "\n\n\n\n" + "\n";
    const Session s = run_session(to_menu + "2<shot>x" + magnification + "<shot>\n2<shot>x\n5");
    ASSERT_EQ(s.exit_status, 0) << s.report();
    ASSERT_EQ(s.dumps.size(), 4u) << s.report();

    const Dump& curve = s.dumps[0];
    const Dump& typing = s.dumps[1];
    EXPECT_TRUE(row_is(typing, 27, " Maßstab Vergr. Y = " + repeat('0', 60)));
    EXPECT_TRUE(row_is(typing, 28, repeat('0', 79) + "2"));
    EXPECT_TRUE(row_is(typing, 29, "5"));
    // Everything above moved up by one row with the scroll; row 30 stayed.
    for (int r = 1; r <= 25; ++r) EXPECT_EQ(typing.row(r), curve.row(r + 1)) << "row " << r << "\n" << typing.grid();
    EXPECT_EQ(typing.row(30), curve.row(30)) << typing.grid();

    // The curve shown next carries the new magnification in its header.
    const Dump& again = s.dumps[2];
    EXPECT_TRUE(row_contains(again, 6, "Y = 25 "));
}

}  // namespace
}  // namespace knifeedge::e2e
