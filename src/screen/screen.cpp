// The screen's state: mode, foreground, palette, cursor, world window and
// last point, and the platform calls (showing the frame, keys, tones).
// Text, lines, circles, fills and images live in their own files.
#include "screen/screen.h"

#include <algorithm>
#include <cmath>

#include "screen/screen_detail.h"

namespace knifeedge {

// Holds the framebuffer with its mode, palette, cursor and last point, and hands frames, keys and
// tones to the three platform objects, which are kept by reference and must outlive the screen.
// Pixel writes go through mark_rows first, so that clear_pixels can later zero just the rows in
// use, and end in touch, which raises the generation and now and then lets the display show a
// half-finished drawing. Polling a key or playing a tone presents the frame beforehand. World
// coordinates become pixels in to_pixel, and set_last_pixel goes the other way.
Screen::Screen(Display& display, KeySource& keys, ToneSink& tones)
    : display_(display), keys_(keys), tones_(tones) {}

// Sets the values of the member initialisers again by hand, so a new state member needs a line
// here too. The last point becomes (320, 240) although mode 0 is 400 pixels high, whereas
// set_mode(0) puts it at (320, 200).
void Screen::restart() {
    clear_pixels();
    mode_ = 0;
    foreground_ = 7;
    cursor_ = Cell{};
    palette_ = default_palette;
    generation_ = 1;
    reading_line_ = false;
    window_ = WorldWindow{};
    last_pixel_ = Pixel{320, 240};
    last_point_ = Point{320, 240};
}

// --- modes, colours, cursor ------------------------------------------------

void Screen::set_mode(int mode) {
    // Checked before anything changes, so a refused mode leaves the screen as it was.
    if (mode != 0 && mode != 12) throw IllegalFunctionCall();
    mode_ = mode;
    clear_pixels();
    cursor_ = Cell{1, 1};
    palette_ = default_palette;
    foreground_ = mode == 12 ? 15 : 7;
    window_ = WorldWindow{};
    // height_px() depends on mode_, which is why the mode is stored first: 240 in mode 12, 200 in
    // mode 0.
    last_pixel_ = Pixel{width_px / 2, height_px() / 2};
    last_point_ = Point{static_cast<float>(last_pixel_.x), static_cast<float>(last_pixel_.y)};
    // Comes last because touch may pass a frame to the display, which then sees the new mode,
    // palette and cursor together.
    touch();
}

void Screen::clear() {
    clear_pixels();
    cursor_ = Cell{1, 1};
    touch();
}

void Screen::clear_pixels() {
    // Only the rows drawn on since the last clear can hold anything.
    if (dirty_first_row_ < dirty_end_row_)
        std::fill(attrs_.begin() + static_cast<std::ptrdiff_t>(dirty_first_row_) * width_px,
                  attrs_.begin() + static_cast<std::ptrdiff_t>(dirty_end_row_) * width_px, std::uint8_t{0});
    // An empty range, first above end, from which mark_rows can narrow down to the next rows
    // drawn. It does not call touch; set_mode and clear do that themselves.
    dirty_first_row_ = max_height_px;
    dirty_end_row_ = 0;
    row_end_x_.fill(0);
}

void Screen::set_colour(int attr) {
    foreground_ = detail::drawing_attr(attr);
}

void Screen::set_palette(int attr, long colour) {
    if (attr < 0 || attr > 15) throw IllegalFunctionCall();
    // Each of the three bytes holds a 6-bit level; nothing above the 24 bits.
    if (colour < 0 || (colour & ~0x3F3F3FL) != 0) throw IllegalFunctionCall();
    // Red is the lowest byte: 4128784 = 16 + 256 * 0 + 65536 * 63 gives red 16, green 0, blue 63.
    // A level of 64 sets a bit outside the mask and has thrown above.
    palette_[static_cast<std::size_t>(attr)] = Rgb6{
        static_cast<std::uint8_t>(colour & 0xFF),
        static_cast<std::uint8_t>((colour >> 8) & 0xFF),
        static_cast<std::uint8_t>((colour >> 16) & 0xFF),
    };
    touch();
}

void Screen::move_cursor(std::optional<int> row, std::optional<int> col) {
    const int r = row.value_or(cursor_.row);
    const int c = col.value_or(cursor_.col);
    // Kept values pass the same check as given ones, and a throw leaves the cursor where it was.
    if (r < 1 || r > text_rows() || c < 1 || c > columns) throw IllegalFunctionCall();
    cursor_ = Cell{r, c};
}

// --- keyboard and tones ------------------------------------------------------

std::string Screen::poll_key() {
    display_.present(frame());
    return keys_.poll_key();
}

// There is no pause in this loop: it relies on the key source to block briefly when polled again
// after an empty answer. Besides a key, the way out is an exception such as SessionEnded.
std::string Screen::wait_key() {
    for (;;) {
        std::string key = poll_key();
        if (!key.empty()) return key;
    }
}

void Screen::play_tone(float freq_hz, float duration_ticks) {
    // What the tone belongs to is on the screen while it sounds.
    display_.present(frame());
    tones_.play_tone(freq_hz, duration_ticks);
}

// --- world window and last point ----------------------------------------------

void Screen::set_world_window(float x1, float y1, float x2, float y2, WindowOrientation orientation) {
    // Tested before the equality check, since a NaN compares unequal to everything and would pass
    // it.
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        throw IllegalFunctionCall();
    if (x1 == x2 || y1 == y2) throw IllegalFunctionCall();
    WorldWindow w;
    w.on = true;
    w.x1 = std::min(x1, x2);
    w.x2 = std::max(x1, x2);
    w.y1 = std::min(y1, y2);
    w.y2 = std::max(y1, y2);
    w.orientation = orientation;
    // Differences of two floats are exact in long double; one rounding each.
    w.sx = static_cast<double>(639.0L / (static_cast<long double>(w.x2) - w.x1));
    w.sy = static_cast<double>(479.0L / (static_cast<long double>(w.y2) - w.y1));
    window_ = w;
}

void Screen::reset_world_window() {
    window_ = WorldWindow{};
}

// The result is not clipped and may lie off the screen. With y_up the upper edge is row 0: for y
// from 0 to 10 the scale is 47.9, so 10 gives row 0 and 0 gives row 479.
Pixel Screen::to_pixel(Point p) const {
    if (!window_.on) return Pixel{round_to_int(p.x), round_to_int(p.y)};
    const long double x = (static_cast<long double>(p.x) - window_.x1) * window_.sx;
    const long double y = window_.orientation == WindowOrientation::y_down
                              ? (static_cast<long double>(p.y) - window_.y1) * window_.sy
                              : (static_cast<long double>(window_.y2) - p.y) * window_.sy;
    return Pixel{round_to_int(x), round_to_int(y)};
}

// Keeps the pixel and the world point in step. The division is sound because set_world_window
// refuses equal edges, so neither scale is zero.
void Screen::set_last_pixel(Pixel p) {
    last_pixel_ = p;
    if (!window_.on) {
        last_point_ = Point{static_cast<float>(p.x), static_cast<float>(p.y)};
        return;
    }
    // The world point that lands on this pixel's centre.
    const long double x = window_.x1 + static_cast<long double>(p.x) / window_.sx;
    const long double y = window_.orientation == WindowOrientation::y_down
                              ? window_.y1 + static_cast<long double>(p.y) / window_.sy
                              : window_.y2 - static_cast<long double>(p.y) / window_.sy;
    last_point_ = Point{static_cast<float>(x), static_cast<float>(y)};
}

// --- pixel level -------------------------------------------------------------

std::uint8_t Screen::pixel(Pixel p) const {
    // The bounds test must precede the casts, as a negative coordinate would turn into a huge
    // index.
    if (p.x < 0 || p.x >= width_px || p.y < 0 || p.y >= height_px()) return 0;
    return attrs_[static_cast<std::size_t>(p.y) * width_px + static_cast<std::size_t>(p.x)];
}

void Screen::plot(Pixel p, int attr) {
    // Checked before clipping, so a negative attribute throws even for a pixel off the screen.
    const int a = detail::drawing_attr(attr);
    if (p.x < 0 || p.x >= width_px || p.y < 0 || p.y >= height_px()) return;
    mark_rows(p.y, p.y);
    attrs_[static_cast<std::size_t>(p.y) * width_px + static_cast<std::size_t>(p.x)] = static_cast<std::uint8_t>(a);
    touch();
}

void Screen::show_still_drawing() {
    display_.still_drawing(frame());
}

// Copies no pixels: attrs and palette point into this screen, so a frame that is held on to shows
// later drawing, while its mode, cursor and generation stay as they were at the call.
Frame Screen::frame() const {
    Frame f;
    f.width_px = width_px;
    f.height_px = height_px();
    f.mode = mode_;
    f.attrs = attrs_.data();
    f.palette = &palette_;
    f.generation = generation_;
    f.cursor_row = cursor_.row;
    f.cursor_col = cursor_.col;
    f.reading_line = reading_line_;
    f.cursor_attr = foreground_;
    return f;
}

}  // namespace knifeedge
