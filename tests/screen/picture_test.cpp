// Values through pictures, and print_picture placing them.
#include <gtest/gtest.h>

#include <limits>

#include "screen/number_text.h"
#include "screen/types.h"
#include "test_platform.h"

namespace knifeedge {
namespace {

TEST(PictureText, FieldsRoundAndOverflow) {
    struct Case {
        const char* picture;
        float v;
        const char* text;
    };
    const Case cases[] = {
        // the worked examples
        {"###.###", 0.5f, "  0.500"},
        {"###.###", -12.3456f, "-12.346"},
        {"###.###", 0.0f, "  0.000"},
        {"###.###", 0.0005f, "  0.001"},
        {"###.###", -0.0004f, " -0.000"},
        {"###.###", 999.9996f, "%1000.000"},
        {"###.###", 1234.5f, "%1234.500"},
        {"###.###", 12345678.0f, "% 12.346E+06"},
        {"##", 7.0f, " 7"},
        {"##", 10.0f, "10"},
        {"##", 100.0f, "%100"},
        {"###", -1.0f, " -1"},
        {"###", -0.5f, " -1"},
        {"###", -0.4f, " -0"},
        {"#####", 1234.5f, " 1235"},
        // a negative value that fills the field exactly, and one sign too many
        {"###.###", -99.5f, "-99.500"},
        {"###.###", -100.0f, "%-100.000"},
        // excess 4 still shows all digits, excess 5 turns to the exponent form
        {"##", 123456.0f, "%123456"},
        {"##", 1234567.0f, "% 1E+06"},
        {"##", -7654321.0f, "%-8E+06"},
        {"###.###", -12345678.0f, "%-12.346E+06"},
        // the six-digit radius of curvature on the panel's "#####"
        {"#####", 123456.0f, "%123456"},
        // rounding at the decimal places: exactly half goes up in magnitude
        {"###.###", 2.0625f, "  2.063"},
        {"###.###", -2.0625f, " -2.063"},
        {"###.###", 0.25f, "  0.250"},
        {"##", 0.5f, " 1"},
        {"##", 0.25f, " 0"},
        // far below the last place
        {"###.###", std::numeric_limits<float>::denorm_min(), "  0.000"},
    };
    for (const auto& c : cases) EXPECT_EQ(picture_text(c.picture, c.v), c.text) << c.picture << " with " << c.v;
}

TEST(PictureText, LiteralsAroundTheField) {
    // the panel lines: literal text, then a whole-number field
    EXPECT_EQ(picture_text(" BrennWeite ............. #####", 1000),
              " BrennWeite .............  1000");
    EXPECT_EQ(picture_text(" ZonenZahl ..............    ##", 4),
              " ZonenZahl ..............     4");
    EXPECT_EQ(picture_text(" Radius ... #####", 123456),
              " Radius ... %123456");
    // a "." not followed by "#" is literal, before and after the field
    EXPECT_EQ(picture_text("a.## mm.", 12), "a.12 mm.");
    EXPECT_EQ(picture_text("##. ", 3), " 3. ");
}

TEST(PictureText, NotFiniteValuesStayInsideTheField) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(picture_text("###.###", nan), "    NaN");
    EXPECT_EQ(picture_text("###.###", -inf), "   -Inf");
    EXPECT_EQ(picture_text("#####", inf), "  Inf");
    EXPECT_EQ(picture_text("##", inf), "%Inf");
    EXPECT_EQ(picture_text("x ##", -inf), "x %-Inf");
}

TEST(PictureText, APictureWithoutAFieldIsAProgrammingError) {
    EXPECT_THROW(picture_text("no field here.", 1), IllegalFunctionCall);
    EXPECT_THROW(picture_text("", 1), IllegalFunctionCall);
}

using testing::row_text;
using testing::ScreenFixture;

class PicturePrinting : public ScreenFixture, public ::testing::Test {
protected:
    void SetUp() override { screen.set_mode(12); }
};

TEST_F(PicturePrinting, PrintsWithoutFitTestAndEndsAsAsked) {
    screen.move_cursor(4, 10);
    screen.print_picture("###.###", -12.3456f, Ending::stay);
    EXPECT_EQ(row_text(screen, 4).substr(9, 8), "-12.346 ");
    EXPECT_EQ(screen.cursor(), (Cell{4, 17}));

    screen.print_picture("##", 7, Ending::new_line);
    EXPECT_EQ(row_text(screen, 4).substr(9, 10), "-12.346 7 ");
    EXPECT_EQ(screen.cursor(), (Cell{5, 1}));

    // at column 76 the seven characters wrap at column 81, character by character
    screen.move_cursor(7, 76);
    screen.print_picture("###.###", 0.5f, Ending::stay);
    EXPECT_EQ(row_text(screen, 7).substr(75), "  0.5");
    EXPECT_EQ(row_text(screen, 8).substr(0, 3), "00 ");
    EXPECT_EQ(screen.cursor(), (Cell{8, 3}));
}

TEST_F(PicturePrinting, PanelLineWithUmlautsKeepsItsColumns) {
    // 20 blanks and 31 characters: the field stands in columns 47..51
    const std::string picture = std::string(20, ' ') + " KrümmungsRadius ........ #####";
    screen.move_cursor(23, 1);
    screen.print_picture(picture, 2000, Ending::new_line);
    EXPECT_EQ(row_text(screen, 23), std::string(20, ' ') + " KrümmungsRadius ........  2000" + std::string(29, ' '));
    EXPECT_EQ(screen.cursor(), (Cell{24, 1}));
}

}  // namespace
}  // namespace knifeedge
