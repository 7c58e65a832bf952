// The standard number text, and print_number / write_number placing it.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

#include "screen/number_decimal.h"
#include "screen/number_text.h"
#include "test_platform.h"

namespace knifeedge {
namespace {

TEST(NumberText, StandardForms) {
    struct Case {
        float v;
        const char* text;
    };
    const Case cases[] = {
        // the worked examples
        {0.5f, " .5"},
        {-0.25f, "-.25"},
        {1785.714f, " 1785.714"},
        {6.66f, " 6.66"},
        {1.0f / 3.0f, " .3333333"},
        {1234567.5f, " 1234568"},
        {12345678.0f, " 1.234568E+07"},
        {10000000.0f, " 1E+07"},
        {0.0000001f, " .0000001"},
        {0.00000012f, " 1.2E-07"},
        {-1.0f, "-1"},
        {100.0f, " 100"},
        // zero of either sign
        {0.0f, " 0"},
        {-0.0f, " 0"},
        // exactly half at the eighth digit goes away from zero, also when the
        // seventh digit is even
        {1234566.5f, " 1234567"},
        {-1234566.5f, "-1234567"},
        // 2 - 2^-23 = 1.99999988079...: the carry runs through six nines
        {1.99999988079071044921875f, " 2"},
        // the limits of the fixed form
        {9999999.0f, " 9999999"},
        {0.00000015f, " 1.5E-07"},
        {0.0001234f, " .0001234"},
        {-123.25f, "-123.25"},
        // the smallest and the largest single: 2^-149 = 1.4012984643e-45 and
        // (2 - 2^-23) x 2^127 = 3.4028234664e+38
        {std::numeric_limits<float>::denorm_min(), " 1.401298E-45"},
        {FLT_MAX, " 3.402823E+38"},
        {-FLT_MAX, "-3.402823E+38"},
    };
    for (const auto& c : cases) EXPECT_EQ(number_text(c.v), c.text) << "value " << c.v;
}

// The first 16 significant digits of the exact value, cut off, not rounded:
// powers of two whose decimals anyone can check, on both sides of the
// factors 2^31 and 5^13 that the expansion multiplies by, and the extremes.
TEST(NumberText, DecimalDigitsAreTheExactValueCutAfterSixteen) {
    struct Case {
        float v;
        const char* digits;
        int exponent;
    };
    const Case cases[] = {
        {1.0f, "1", 0},
        {0.5f, "5", -1},
        {std::ldexp(1.0f, -12), "244140625", -12},      // 5^12 x 10^-12
        {std::ldexp(1.0f, -13), "1220703125", -13},     // 5^13 x 10^-13
        {std::ldexp(1.0f, -14), "6103515625", -14},     // 5^14 x 10^-14
        {std::ldexp(1.0f, -26), "1490116119384765", -23},  // 1.490116119384765625e-8
        {std::ldexp(1.0f, 31), "2147483648", 0},
        {std::ldexp(1.0f, 32), "4294967296", 0},
        {std::ldexp(1.0f, 62), "4611686018427387", 3},  // 4611686018427387904
        {-std::ldexp(1.0f, 63), "9223372036854775", 3},  // 9223372036854775808
        {1785.714f, "1785713989257812", -12},            // 1785.7139892578125
        {std::numeric_limits<float>::denorm_min(), "1401298464324817", -60},
        {FLT_MAX, "3402823466385288", 23},  // 340282346638528859811704183484516925440
    };
    for (const auto& c : cases) {
        const DecimalDigits d = decimal_digits(c.v);
        EXPECT_EQ(d.digits.view(), c.digits) << "value " << c.v;
        EXPECT_EQ(d.exponent, c.exponent) << "value " << c.v;
    }
    EXPECT_TRUE(decimal_digits(0.0f).is_zero());
}

TEST(NumberText, NotFiniteValuesKeepTheWidthOfAShortNumber) {
    EXPECT_EQ(number_text(std::numeric_limits<float>::quiet_NaN()), " NaN");
    EXPECT_EQ(number_text(std::numeric_limits<float>::infinity()), " Inf");
    EXPECT_EQ(number_text(-std::numeric_limits<float>::infinity()), "-Inf");
}

using testing::row_text;
using testing::ScreenFixture;

class NumberPrinting : public ScreenFixture, public ::testing::Test {
protected:
    void SetUp() override { screen.set_mode(12); }
};

TEST_F(NumberPrinting, PrintNumberAddsABlankAndObeysTheLineRule) {
    screen.move_cursor(3, 1);
    screen.print_number(100, Ending::stay);
    EXPECT_EQ(row_text(screen, 3).substr(0, 6), " 100  ");
    EXPECT_EQ(screen.cursor(), (Cell{3, 6}));

    // " 1785.714 " is 10 characters: at column 76 it would end in column 85.
    screen.move_cursor(5, 76);
    screen.print_number(1785.714f, Ending::stay);
    EXPECT_EQ(row_text(screen, 5), std::string(80, ' '));
    EXPECT_EQ(row_text(screen, 6).substr(0, 11), " 1785.714  ");
    EXPECT_EQ(screen.cursor(), (Cell{6, 11}));

    // at column 71 it ends exactly in column 80 and stays on the row
    screen.move_cursor(8, 71);
    screen.print_number(1785.714f, Ending::new_line);
    EXPECT_EQ(row_text(screen, 8).substr(70), " 1785.714 ");
    EXPECT_EQ(screen.cursor(), (Cell{9, 1}));
}

TEST_F(NumberPrinting, WriteNumberDropsTheLeadingBlankAndEndsTheLine) {
    screen.move_cursor(2, 1);
    screen.write_number(25);
    EXPECT_EQ(row_text(screen, 2).substr(0, 3), "25 ");
    EXPECT_EQ(screen.cursor(), (Cell{3, 1}));

    screen.write_number(-2.5f);
    EXPECT_EQ(row_text(screen, 3).substr(0, 5), "-2.5 ");
    EXPECT_EQ(screen.cursor(), (Cell{4, 1}));

    // no fit test: "100" at column 79 runs over into the next row
    screen.move_cursor(6, 79);
    screen.write_number(100);
    EXPECT_EQ(row_text(screen, 6).substr(78), "10");
    EXPECT_EQ(row_text(screen, 7).substr(0, 2), "0 ");
    EXPECT_EQ(screen.cursor(), (Cell{8, 1}));
}

}  // namespace
}  // namespace knifeedge
