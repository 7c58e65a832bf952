// The two text helpers of the result screens: centring a line on a row and
// trimming the blanks off a number text.
#include "presentation/presentation.h"

#include "presentation/presentation_fixture.h"

namespace knifeedge::testing {
namespace {

using PrintCentred = ResultScreen;

TEST_F(PrintCentred, StartsAtTheColumnNearest41LessHalfTheLengthHalvesToEven) {
    struct Case {
        float row;
        std::string text;
        int row_shown, first_col;
    };
    const Case cases[] = {
        {3, "Hauptmenu", 3, 36},                        // 36.5 -> 36
        {5, "1 - Numerische Resultate   ", 5, 28},      // 27.5 -> 28
        {13, "( Entsprechende Zahl tippen )", 13, 26},  // 26.5 -> 26
        {17, "zwischen 1 und 5)", 17, 32},              // 32.5 -> 32
        {8, "ab", 8, 40},                               // 40
        {2.5f, "Maß", 2, 40},                           // row 2.5 -> 2; 39.5 -> 40; ß is one character
        {3.5f, "x", 4, 40},                             // 40.5 -> 40
    };
    for (const Case& c : cases) {
        // Without this the text of the previous case could stand in the cells that must be blank
        // to the left of the line.
        screen.clear();
        screen.set_colour(13);
        print_centred(screen, c.row, c.text);
        // Characters count here, not bytes: Maß takes four bytes in UTF-8 but three columns, so
        // its start is 41 - 1.5.
        const int len = static_cast<int>(screen_length(c.text));
        EXPECT_EQ(cells(c.row_shown, c.first_col, c.first_col + len - 1), c.text) << grid_dump(screen);
        EXPECT_EQ(cells(c.row_shown, 1, c.first_col - 1), blanks(c.first_col - 1)) << c.text;
        // The cursor stays on the row right behind the text: ab from column 40 leaves it at 42.
        EXPECT_EQ(screen.cursor(), (Cell{c.row_shown, c.first_col + len})) << c.text;
        EXPECT_EQ(colour_at(c.row_shown, c.first_col), 13) << c.text;
        EXPECT_EQ(screen.colour(), 13);
    }
}

TEST_F(PrintCentred, KeepsATextWiderThanTheGridInsideIt) {
    // 41 - 84 / 2 is -1, so the start is held at column 1 and the last four characters run on into
    // the next row.
    print_centred(screen, 4, std::string(84, 'w'));
    EXPECT_EQ(cells(4, 1, 80), std::string(80, 'w')) << grid_dump(screen);
    EXPECT_EQ(cells(5, 1, 4), "wwww");
    // Rows beyond the grid are held at its edges, 99 at row 30 and -3 at row 1.
    print_centred(screen, 99, "x");
    print_centred(screen, -3, "y");
    EXPECT_EQ(cells(30, 40, 40), "x");
    EXPECT_EQ(cells(1, 40, 40), "y");
}

TEST(TrimNumberText, DropsLeadingAndTrailingBlanksOnly) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Blanks between characters stay, and a text of nothing but blanks becomes empty.
    const Case cases[] = {
        {" 6.66", "6.66"}, {"-1", "-1"},     {" 100 ", "100"}, {"   ", ""},
        {"", ""},          {" a b ", "a b"}, {"x", "x"},
    };
    // The quotes make an empty or blank input visible in the failure message.
    for (const Case& c : cases) EXPECT_EQ(trim_number_text(c.in), c.out) << '"' << c.in << '"';
}

}  // namespace
}  // namespace knifeedge::testing
