// Reading typed numbers: the parse of a line, key texts, and input_number's
// prompt, echo, line editing and "Redo from start".
#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "screen/number_text.h"
#include "test_platform.h"

namespace knifeedge {
namespace {

TEST(ParseTypedNumber, AcceptedLines) {
    struct Case {
        const char* line;
        float value;
    };
    const Case cases[] = {
        {"  1 2.5 ", 12.5f},
        {"1e2", 100.0f},
        {"", 0.0f},
        {"   ", 0.0f},
        {"-", 0.0f},
        {".", 0.0f},
        {"-2.5", -2.5f},
        {"+ 3", 3.0f},
        {"\t4\t", 4.0f},
        {".5", 0.5f},
        {"5.", 5.0f},
        {"1.5e-1", 0.15f},
        {"2D3", 2000.0f},
        {"2d+3", 2000.0f},
        {"25E - 1", 2.5f},
        {"1e", 1.0f},
        {"007", 7.0f},
        {"0.000", 0.0f},
        // the largest single, and a value below the smallest
        {"3.4028235e38", FLT_MAX},
        {"1e-50", 0.0f},
        // 1 + 2^-24 is halfway between 1 and the next single; a hair above
        // it must round up, not down to 1 by a detour through double
        {"1.0000000596046447753906251", 1.00000011920928955078125f},
        {"1.0000000596046447753906249", 1.0f},
    };
    for (const auto& c : cases) {
        const TypedNumber typed = parse_typed_number(c.line);
        EXPECT_EQ(typed.status, TypedStatus::number) << '"' << c.line << '"';
        EXPECT_EQ(typed.value, c.value) << '"' << c.line << '"';
    }
}

TEST(ParseTypedNumber, RefusedAndOverflowingLines) {
    for (const char* line : {"12abc", "1,2", "abc", "1.2.3", "--1", "1e2e3", "1+2", "0x10", "1e+-2"})
        EXPECT_EQ(parse_typed_number(line).status, TypedStatus::not_a_number) << '"' << line << '"';
    for (const char* line : {"1e39", "-1e39", "3.5e38", "1e999999999999999999", "340282357000000000000000000000000000000"})
        EXPECT_EQ(parse_typed_number(line).status, TypedStatus::overflow) << '"' << line << '"';
}

TEST(KeyValue, DigitsReadAsTheirValueEverythingElseAsZero) {
    EXPECT_EQ(key_value("5"), 5.0f);
    EXPECT_EQ(key_value("0"), 0.0f);
    EXPECT_EQ(key_value("9"), 9.0f);
    for (const std::string key : {"a", " ", "\r", "\x1b", "-", ".", "e", "+"}) EXPECT_EQ(key_value(key), 0.0f) << key;
    EXPECT_EQ(key_value(std::string("\0H", 2)), 0.0f);  // a cursor key
    EXPECT_EQ(key_value(std::string("\0;", 2)), 0.0f);  // a function key
}

using testing::row_text;
using testing::ScreenFixture;

class InputNumber : public ScreenFixture, public ::testing::Test {
protected:
    void SetUp() override { screen.set_mode(12); }
    static std::string blanks(size_t n) { return std::string(n, ' '); }
    static std::string padded(const std::string& s) { return s + blanks(80 - s.size()); }
};

TEST_F(InputNumber, EchoesTheLineAndMovesToTheNextRow) {
    screen.move_cursor(5, 1);
    platform.type("  1 2.5 \r");
    EXPECT_EQ(screen.input_number("Durchmesser", true), 12.5f);
    EXPECT_EQ(row_text(screen, 5), padded("Durchmesser?   1 2.5"));
    EXPECT_EQ(screen.cursor(), (Cell{6, 1}));

    platform.type("1e2\r");
    EXPECT_EQ(screen.input_number("Zahl:", false), 100.0f);
    EXPECT_EQ(row_text(screen, 6), padded("Zahl:1e2"));
    EXPECT_EQ(screen.cursor(), (Cell{7, 1}));

    // an empty line reads as 0; the prompt stands where the cursor was,
    // with no line rule
    screen.move_cursor(9, 75);
    platform.type("\r");
    EXPECT_EQ(screen.input_number("Radius", true), 0.0f);
    EXPECT_EQ(row_text(screen, 9).substr(74), "Radius");
    EXPECT_EQ(row_text(screen, 10), padded("? "));
    EXPECT_EQ(screen.cursor(), (Cell{11, 1}));
}

TEST_F(InputNumber, RefusedLinesAskAgainBelowRedoFromStart) {
    for (const std::string bad : {"12abc", "1,2"}) {
        ScreenFixture f;
        f.screen.set_mode(12);
        f.screen.move_cursor(3, 1);
        f.screen.print_text("davor", Ending::stay);
        f.platform.type(bad + "\r7\r");
        EXPECT_EQ(f.screen.input_number(" Zonen", true), 7.0f) << bad;
        EXPECT_EQ(row_text(f.screen, 3), padded("davor Zonen? " + bad)) << bad;
        EXPECT_EQ(row_text(f.screen, 4), blanks(80)) << bad;
        EXPECT_EQ(row_text(f.screen, 5), padded("Redo from start")) << bad;
        EXPECT_EQ(row_text(f.screen, 6), padded(" Zonen? 7")) << bad;
        EXPECT_EQ(f.screen.cursor(), (Cell{7, 1})) << bad;
    }
}

TEST_F(InputNumber, OverflowIsReportedOnItsOwnRowBeforeRedo) {
    screen.move_cursor(3, 1);
    platform.type("1e39\r-2\r");
    EXPECT_EQ(screen.input_number("Wert", false), -2.0f);
    EXPECT_EQ(row_text(screen, 3), padded("Wert1e39"));
    EXPECT_EQ(row_text(screen, 4), padded("Overflow"));
    EXPECT_EQ(row_text(screen, 5), padded("Redo from start"));
    EXPECT_EQ(row_text(screen, 6), padded("Wert-2"));
    EXPECT_EQ(screen.cursor(), (Cell{7, 1}));
}

TEST_F(InputNumber, BackspaceEscapeAndIgnoredKeys) {
    screen.move_cursor(4, 1);
    platform.type("12\b3\r");
    EXPECT_EQ(screen.input_number("A", true), 13.0f);
    EXPECT_EQ(row_text(screen, 4), padded("A? 13"));

    // Backspace on an empty line does nothing, never eats the prompt
    platform.type("\b\b4\r");
    EXPECT_EQ(screen.input_number("B", true), 4.0f);
    EXPECT_EQ(row_text(screen, 5), padded("B? 4"));

    // Escape takes back the whole line
    platform.type("987\x1b"
                  "5\r");
    EXPECT_EQ(screen.input_number("C", true), 5.0f);
    EXPECT_EQ(row_text(screen, 6), padded("C? 5"));

    // Tab, other control bytes and two-byte keys are not part of the line
    platform.type("1\t\x01");
    platform.keys.push_back(std::string("\0K", 2));
    platform.keys.push_back(std::string("\0S", 2));
    platform.type("2\r");
    EXPECT_EQ(screen.input_number("D", true), 12.0f);
    EXPECT_EQ(row_text(screen, 7), padded("D? 12"));
}

TEST_F(InputNumber, BackspaceFollowsTheEchoBackOverTheRowEnd) {
    // "Zahl? " fills columns 70..75; the eight digits wrap after the fifth
    screen.move_cursor(10, 70);
    platform.type("12345678");
    platform.type("\b\b\b\b9\r");
    EXPECT_EQ(screen.input_number("Zahl", true), 12349.0f);
    EXPECT_EQ(row_text(screen, 10).substr(69), "Zahl? 12349");
    EXPECT_EQ(row_text(screen, 11), blanks(80));
    EXPECT_EQ(screen.cursor(), (Cell{11, 1}));
}

TEST_F(InputNumber, WrappingOnTheBottomRowsScrollsAndBackspaceStillMatches) {
    screen.move_cursor(30, 1);
    screen.print_text("letzte Zeile", Ending::stay);
    // The wrap from row 29 scrolls rows 1..29: the first part of the line
    // then stands on row 28.
    screen.move_cursor(29, 70);
    platform.type("12345678");
    platform.type("\b\b\b\b9\r");
    EXPECT_EQ(screen.input_number("Zahl", true), 12349.0f);
    EXPECT_EQ(row_text(screen, 28).substr(69), "Zahl? 12349");
    EXPECT_EQ(row_text(screen, 29), blanks(80));
    EXPECT_EQ(row_text(screen, 30), padded("letzte Zeile"));
    EXPECT_EQ(screen.cursor(), (Cell{29, 1}));
}

TEST_F(InputNumber, ALineHoldsAtMost255Characters) {
    // 254 blanks, "7", then an "8" that no longer fits
    screen.move_cursor(5, 1);
    platform.type(blanks(254) + "78\r");
    EXPECT_EQ(screen.input_number("", false), 7.0f);
    EXPECT_EQ(row_text(screen, 8), padded(blanks(14) + "7"));
}

}  // namespace
}  // namespace knifeedge
