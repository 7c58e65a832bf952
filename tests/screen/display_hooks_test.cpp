// What the screen tells its display besides the pixels: the frame before
// every tone, "still drawing" now and then while it draws, and the text
// cursor with the colour of the echo while input_number reads a line, and
// only then.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/test_platform.h"

namespace knifeedge {
namespace {

// Records every frame the display is handed, and what came in between.
class RecordingPlatform : public testing::TestPlatform {
public:
    void present(const Frame& frame) override {
        ++presents;
        events.push_back("present");
        frames.push_back(frame);
    }
    void still_drawing(const Frame& frame) override {
        ++still_drawing_calls;
        last_drawing_generation = frame.generation;
    }
    void play_tone(float freq_hz, float duration_ticks) override {
        events.push_back("tone");
        tone_frames.push_back(frames.empty() ? 0 : frames.back().generation);
        TestPlatform::play_tone(freq_hz, duration_ticks);
    }

    std::vector<std::string> events;
    std::vector<Frame> frames;
    std::vector<std::uint64_t> tone_frames;  // generation shown before each tone
    int still_drawing_calls = 0;
    std::uint64_t last_drawing_generation = 0;
};

struct Hooks : ::testing::Test {
    RecordingPlatform platform;
    Screen screen{platform, platform, platform};
};

TEST_F(Hooks, EveryToneComesAfterItsScreenIsHandedToTheDisplay) {
    screen.set_mode(12);
    screen.print_text("Ton", Ending::stay);
    screen.play_tone(1000, 1);
    screen.play_tone(1500, 1);
    EXPECT_EQ(platform.events, (std::vector<std::string>{"present", "tone", "present", "tone"}));
    // The frame handed over is the screen as drawn, "Ton" included.
    ASSERT_EQ(platform.tone_frames.size(), 2u);
    EXPECT_EQ(platform.tone_frames[0], screen.frame().generation);
}

TEST_F(Hooks, ALongDrawingTellsTheDisplayAsItGoes) {
    screen.set_mode(12);
    // A pixel at a time: many changes, no poll and no tone.
    for (int x = 0; x < 640; ++x) screen.plot(Pixel{x, 100}, 14);
    EXPECT_GE(platform.still_drawing_calls, 5);
    EXPECT_EQ(platform.presents, 0);
    // The frame it is handed is the drawing as it stands at that moment.
    EXPECT_GT(platform.last_drawing_generation, 0u);
    EXPECT_LE(platform.last_drawing_generation, screen.frame().generation);
}

TEST_F(Hooks, TheCursorIsAnnouncedOnlyWhileALineIsRead) {
    screen.set_mode(12);
    screen.set_colour(11);
    screen.move_cursor(25, 1);
    platform.type("12\r");
    const float v = screen.input_number("Wert", true);
    EXPECT_EQ(v, 12.0f);
    // Every frame handed over while the keys came: reading, the cursor
    // after the prompt "Wert? " and what was typed, in colour 11.
    ASSERT_GE(platform.frames.size(), 3u);
    const int expected_col[] = {7, 8, 9};  // before "1", before "2", before Enter
    for (std::size_t i = 0; i < 3; ++i) {
        const Frame& f = platform.frames[i];
        EXPECT_TRUE(f.reading_line) << i;
        EXPECT_EQ(f.cursor_row, 25) << i;
        EXPECT_EQ(f.cursor_col, expected_col[i]) << i;
        EXPECT_EQ(f.cursor_attr, 11) << i;
        const auto cursor = line_cursor(f);
        ASSERT_TRUE(cursor.has_value());
        // Pixel rows 13 and 14 of the cell, its eight columns.
        EXPECT_EQ(*cursor, (LineCursor{8 * (expected_col[i] - 1), 16 * 24 + 13, 8, 2, 11})) << i;
    }
    // A single-key wait after the line: no cursor.
    platform.type("x");
    screen.wait_key();
    EXPECT_FALSE(platform.frames.back().reading_line);
    EXPECT_FALSE(line_cursor(platform.frames.back()).has_value());
}

TEST(LineCursor, AFullRowPutsTheCursorAtTheStartOfTheNextOne) {
    Frame f;
    f.height_px = 480;
    f.reading_line = true;
    f.cursor_attr = 15;
    struct Case {
        int row, col;    // the text cursor
        int at_row, at_col;  // where the next character goes
    };
    const Case cases[] = {
        {25, 80, 25, 80},
        {25, 81, 26, 1},
        {28, 81, 29, 1},
        {29, 81, 29, 1},  // the new line scrolls: the character lands on row 29
        {30, 81, 29, 1},
    };
    for (const auto& c : cases) {
        f.cursor_row = c.row;
        f.cursor_col = c.col;
        const auto cursor = line_cursor(f);
        ASSERT_TRUE(cursor.has_value());
        EXPECT_EQ(cursor->x_px, 8 * (c.at_col - 1)) << c.row << "," << c.col;
        EXPECT_EQ(cursor->y_px, 16 * (c.at_row - 1) + 13) << c.row << "," << c.col;
    }
}

}  // namespace
}  // namespace knifeedge
