// The one service through which the program shows text and pictures, reads
// keys and sounds tones.  It owns a palette-indexed framebuffer (640 x 480 in
// mode 12 with an 80 x 30 text grid of 8 x 16 cells; 640 x 400 in the
// 80 x 25 text mode 0), the cursor, the foreground attribute, the palette,
// the world window and the last point.  Keys, tones and the showing of the
// framebuffer go to the platform interfaces it was built with.
//
// Texts passed in are UTF-8 and are shown in code page 437; every length and
// column counts screen characters.  Arguments out of range throw
// IllegalFunctionCall; drawing outside the screen is clipped.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "screen/palette.h"
#include "screen/platform.h"
#include "screen/types.h"

namespace knifeedge {

enum class LineKind { line, box, filled_box };
enum class WindowOrientation { y_down, y_up };

class Screen {
public:
    static constexpr int width_px = 640;
    static constexpr int max_height_px = 480;
    static constexpr int columns = 80;

    // Starts in mode 0, cleared, cursor at (1, 1), foreground 7.
    Screen(Display& display, KeySource& keys, ToneSink& tones);

    // Back to the state a new screen starts in, on the same platform: one
    // session after another on the same screen clears only what the last
    // one drew, where a new screen would zero all of its pixels.
    void restart();

    // --- modes, colours, cursor -------------------------------------------
    // 0 or 12, anything else is IllegalFunctionCall.  Clears the screen,
    // cursor to (1, 1), default palette, foreground 7 in mode 0 and 15 in
    // mode 12, world window off, last point to the screen centre (320, 240)
    // in mode 12.
    void set_mode(int mode);
    int mode() const { return mode_; }
    int text_rows() const { return mode_ == 12 ? 30 : 25; }
    int height_px() const { return mode_ == 12 ? 480 : 400; }

    // Whole screen to attribute 0, cursor to (1, 1); the world window stays.
    void clear();

    // Foreground attribute for text and for colour -1 of the drawing
    // operations.  Above 15 counts as 15.
    void set_colour(int attr);
    int colour() const { return foreground_; }

    // colour = red + 256 * green + 65536 * blue, each 0..63; attr 0..15.
    // Recolours at once what is already drawn in that attribute.
    void set_palette(int attr, long colour);
    const Palette& palette() const { return palette_; }

    // A missing row or column keeps its value.  Rows 1..text_rows(),
    // columns 1..80, else IllegalFunctionCall.
    void move_cursor(std::optional<int> row, std::optional<int> col);
    Cell cursor() const { return cursor_; }

    // --- text ------------------------------------------------------------
    // Fit test (a text that does not fit in the rest of the line starts on
    // the next one), then the characters, then the ending.
    void print_text(std::string_view utf8, Ending ending);
    // number_text(v) and one blank, under the fit test.
    void print_number(float v, Ending ending);
    // number_text(v) without its leading blank, then a new line; no fit test.
    void write_number(float v);
    // The picture with v in its field; no fit test.
    void print_picture(std::string_view picture_utf8, float v, Ending ending);
    // Prompt, optional "? ", an edited line read key by key, the parse;
    // "Redo from start" (and "Overflow") until the line is a number.
    float input_number(std::string_view prompt_utf8, bool question_mark);
    // Blanks up to column n (n modulo 80); a new line first when the cursor
    // is already right of n.
    void tab_to(int column);
    // n modulo 80 blanks.
    void skip_spaces(int n);

    // Characters placed one by one with no fit test; a character that finds
    // the cursor at column 81 first starts a new line.
    void put_char(std::uint8_t cp437);
    void put_chars(std::string_view cp437);
    // Column 1 of the next row; on the row before the last and on the last row
    // it scrolls rows 1..last-1 (pixels with them) and stays on the row before
    // the last.
    void new_line();

    // --- keyboard and tones ---------------------------------------------
    // Shows the framebuffer through the display, then polls the keyboard:
    // empty text when no key waits.
    std::string poll_key();
    // Polls until a key comes and returns it.
    std::string wait_key();
    // Shows the framebuffer through the display, then hands the tone on.
    void play_tone(float freq_hz, float duration_ticks);

    // --- drawing (coordinates in world units while a window is set) ------
    // colour -1 is the foreground; style is a 16-bit mask, -1 solid.
    void draw_line(Point a, Point b, int colour = -1, LineKind kind = LineKind::line, int style = -1);
    void draw_line(Point a, Offset b, int colour = -1, LineKind kind = LineKind::line, int style = -1);
    // From the last point.
    void draw_line_to(Point b, int colour = -1, LineKind kind = LineKind::line, int style = -1);
    // Radius in pixels, or world x units with a window; angles in radians
    // 0..2*pi, counter-clockwise, a missing start is 0 and a missing end 2*pi;
    // aspect = vertical / horizontal radius, missing is 1.
    void draw_circle(Point centre, float radius, int colour = -1,
                     std::optional<float> start_angle = std::nullopt,
                     std::optional<float> end_angle = std::nullopt,
                     std::optional<float> aspect = std::nullopt);
    // 4-connected fill up to the border colour (-1: the fill colour).
    void flood_fill(Point start, int colour, int border = -1);
    // Same, with a tile: every 4 bytes are one row of 8 pixels, byte k giving
    // bit value 2^(k-1) of each attribute, most significant bit leftmost;
    // up to 64 rows, aligned to the screen.
    void flood_fill_tile(Point start, std::string_view tile, int border);
    void set_pixel(Point p);
    // Both corners included.
    Image grab_image(Point a, Point b);
    // action: 0 or, 1 and, 2 inverted attribute, 3 replace, 4 exclusive or.
    // Top-left pixel at the point (bottom-left with a y-up window).
    void put_image(Point p, const Image& image, int action);
    // Corners are ordered; equal coordinates are IllegalFunctionCall.
    void set_world_window(float x1, float y1, float x2, float y2, WindowOrientation orientation);
    void reset_world_window();
    // Pen-command string in pixel coordinates; mode 12 only.
    void run_pen_string(std::string_view text);

    // --- pixel level, for the pen and for tests --------------------------
    // The pixel a coordinate lands on (through the window when one is set).
    Pixel to_pixel(Point p) const;
    // Clipped plot and solid line in an attribute, pixel coordinates.
    void plot(Pixel p, int attr);
    void pixel_line(Pixel a, Pixel b, int attr);
    std::uint8_t pixel(Pixel p) const;  // attribute; 0 outside the screen
    Pixel last_pixel() const { return last_pixel_; }
    void set_last_pixel(Pixel p);

    Frame frame() const;

private:
    // The UTF-8 text in code page 437: as it is when it is ASCII, else
    // converted into `converted`.
    static std::string_view in_cp437(std::string_view utf8, std::string& converted);
    // Every change of the pixels, the palette or the mode; every few dozen
    // of them the display may show the drawing as it stands.
    void touch() {
        if ((++generation_ & still_drawing_interval_mask) == 0) show_still_drawing();
    }
    // Out of line: the frame it makes would cost every touch a stack frame
    // in the sanitizer builds.
    void show_still_drawing();
    static constexpr std::uint64_t still_drawing_interval_mask = 63;
    void clear_pixels();
    // Rows first..last (clipped to the framebuffer) may now hold pixels
    // other than 0, in columns below end_x (of the text rows they cross).
    // Every write to the pixels names its rows here first.
    void mark_rows(std::int64_t first, std::int64_t last, int end_x = width_px) {
        if (first < 0) first = 0;
        if (last > max_height_px - 1) last = max_height_px - 1;
        if (first > last) return;
        if (dirty_first_row_ > first) dirty_first_row_ = static_cast<int>(first);
        if (dirty_end_row_ < last + 1) dirty_end_row_ = static_cast<int>(last + 1);
        for (auto row = static_cast<std::size_t>(first / text_row_px); row <= static_cast<std::size_t>(last / text_row_px);
             ++row)
            if (row_end_x_[row] < end_x) row_end_x_[row] = static_cast<std::int16_t>(end_x);
    }
    static constexpr int text_row_px = 16;

    Display& display_;
    KeySource& keys_;
    ToneSink& tones_;

    int mode_ = 0;
    int foreground_ = 7;
    Cell cursor_{};
    Palette palette_ = default_palette;
    // Eight-byte aligned, as every row and every cell starts on a multiple
    // of 8: the drawing stores whole words of pixels.
    alignas(8) std::array<std::uint8_t, width_px * max_height_px> attrs_{};
    std::uint64_t generation_ = 1;
    bool reading_line_ = false;  // input_number waits for the keys of a line
    // Outside rows [dirty_first_row_, dirty_end_row_) every pixel is 0: a
    // clear passes over these rows only, and none when nothing was drawn.
    int dirty_first_row_ = max_height_px;
    int dirty_end_row_ = 0;
    // In each text row's 16 pixel rows, every pixel from column
    // row_end_x_[row] on is 0: a scroll moves no more of a row than this.
    std::array<std::int16_t, max_height_px / text_row_px> row_end_x_{};

    struct WorldWindow {
        bool on = false;
        float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        WindowOrientation orientation = WindowOrientation::y_down;
        double sx = 1, sy = 1;
    } window_{};

    Pixel last_pixel_{320, 240};
    Point last_point_{320, 240};  // the last point in the program's units
};

}  // namespace knifeedge
