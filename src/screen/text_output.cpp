// Text on the 80-column grid: UTF-8 texts become code page 437 characters,
// each drawn into its 8 x 16 cell in the foreground attribute; the line
// rules decide where each one lands and when the screen scrolls.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

#include "screen/cp437.h"
#include "screen/font.h"
#include "screen/screen.h"

namespace knifeedge {

namespace {

constexpr int cell_width_px = 8;
constexpr int cell_height_px = 16;

// For each byte of a glyph row, its eight pixels as bytes of 0xFF (lit) or
// 0 (dark) in the order they lie in memory, leftmost first: a row of a
// cell is then one 8-byte AND with the foreground in every byte.
struct RowMasks {
    std::array<std::uint64_t, 256> of{};
    constexpr RowMasks() {
        for (int bits = 0; bits < 256; ++bits) {
            std::array<std::uint8_t, cell_width_px> bytes{};
            for (int dx = 0; dx < cell_width_px; ++dx) bytes[static_cast<std::size_t>(dx)] = (bits & (0x80 >> dx)) ? 0xFF : 0;
            of[static_cast<std::size_t>(bits)] = std::bit_cast<std::uint64_t>(bytes);
        }
    }
};
constexpr RowMasks row_masks;

// Every glyph's sixteen rows as their masks: a row of a cell is then one
// load and one store.  Made from the font when the program starts (the
// font's table is constant, filled in before any of this runs).
using GlyphMasks = std::array<std::uint64_t, cell_height_px>;
const std::array<GlyphMasks, 256> glyph_masks = [] {
    std::array<GlyphMasks, 256> masks{};
    for (std::size_t code = 0; code < masks.size(); ++code)
        for (std::size_t dy = 0; dy < cell_height_px; ++dy) masks[code][dy] = row_masks.of[cp437_font[code][dy]];
    return masks;
}();

// The characters whose glyph lights no pixel (the blanks): drawn where
// every pixel is 0 already, they change nothing.
const std::array<bool, 256> blank_glyph = [] {
    std::array<bool, 256> blank{};
    for (std::size_t code = 0; code < blank.size(); ++code)
        blank[code] = std::all_of(glyph_masks[code].begin(), glyph_masks[code].end(), [](std::uint64_t row) { return row == 0; });
    return blank;
}();

// A glyph's sixteen row masks taken as one value: one wide load, which the
// sanitizer builds check once at either end instead of row by row.
using GlyphRows = std::uint64_t __attribute__((vector_size(sizeof(GlyphMasks))));
static_assert(sizeof(GlyphRows) == sizeof(GlyphMasks));

// The glyph of `code` in attribute fg over the whole cell whose top-left
// pixel is `cell`: each of its rows one aligned eight-byte store.
void draw_glyph(std::uint8_t* cell, std::uint8_t code, std::uint8_t fg) {
    GlyphRows rows;
    std::memcpy(&rows, glyph_masks[code].data(), sizeof rows);
    const std::uint64_t colour = fg * std::uint64_t{0x0101010101010101};
    rows &= colour;
    [&]<std::size_t... dy>(std::index_sequence<dy...>) {
        const auto store = [cell](std::size_t row, std::uint64_t pixels) {
            std::memcpy(__builtin_assume_aligned(cell + row * Screen::width_px, sizeof pixels), &pixels, sizeof pixels);
        };
        (store(dy, rows[dy]), ...);
    }(std::make_index_sequence<cell_height_px>{});
}

}  // namespace

std::string_view Screen::in_cp437(std::string_view utf8, std::string& converted) {
    // ASCII is its own code page 437: most texts go on as they are.
    const bool ascii = std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (ascii) return utf8;
    converted = to_cp437(utf8);
    return converted;
}

void Screen::print_text(std::string_view utf8, Ending ending) {
    std::string converted;
    const std::string_view text = in_cp437(utf8, converted);
    const auto length = static_cast<long>(text.size());
    // A text that does not fit in the rest of the line starts on the next.
    if (cursor_.col > 1 && cursor_.col + length - 1 > columns) new_line();
    put_chars(text);
    if (ending == Ending::new_line) new_line();
}

void Screen::put_chars(std::string_view cp437) {
    const auto fg = static_cast<std::uint8_t>(foreground_);
    std::size_t next = 0;
    while (next < cp437.size()) {
        if (cursor_.col > columns) new_line();
        // The characters that go on this row, placed as put_char places them.
        const std::size_t room = static_cast<std::size_t>(columns + 1 - cursor_.col);
        const std::size_t count = cp437.size() - next < room ? cp437.size() - next : room;
        const int x0 = (cursor_.col - 1) * cell_width_px;
        const int y0 = (cursor_.row - 1) * cell_height_px;
        // From this column on the row's cells are still blank: a blank
        // character there is passed over (titles and tables are half blanks).
        const int blank_from_x = row_end_x_[static_cast<std::size_t>(y0 / cell_height_px)];
        int drawn_end_x = 0;
        std::uint8_t* cell = attrs_.data() + static_cast<std::size_t>(y0) * width_px + static_cast<std::size_t>(x0);
        // The cursor and the count of changes are kept here while the row is
        // drawn, and stored back before the display may look at the frame.
        int col = cursor_.col;
        std::uint64_t generation = generation_;
        for (std::size_t k = 0; k < count; ++k, cell += cell_width_px) {
            const auto code = static_cast<std::uint8_t>(cp437[next + k]);
            const int x = x0 + cell_width_px * static_cast<int>(k);
            if (x < blank_from_x || !blank_glyph[code]) {
                draw_glyph(cell, code, fg);
                drawn_end_x = x + cell_width_px;
            }
            ++col;
            if ((++generation & still_drawing_interval_mask) == 0) {
                if (drawn_end_x > 0) mark_rows(y0, y0 + cell_height_px - 1, drawn_end_x);
                cursor_.col = col;
                generation_ = generation;
                show_still_drawing();
            }
        }
        if (drawn_end_x > 0) mark_rows(y0, y0 + cell_height_px - 1, drawn_end_x);
        cursor_.col = col;
        generation_ = generation;
        next += count;
    }
}

void Screen::put_char(std::uint8_t code) {
    if (cursor_.col > columns) new_line();
    const int x0 = (cursor_.col - 1) * cell_width_px;
    const int y0 = (cursor_.row - 1) * cell_height_px;
    // A blank where the row's cells are still blank changes nothing.
    if (x0 < row_end_x_[static_cast<std::size_t>(y0 / cell_height_px)] || !blank_glyph[code]) {
        mark_rows(y0, y0 + cell_height_px - 1, x0 + cell_width_px);
        draw_glyph(attrs_.data() + static_cast<std::size_t>(y0) * width_px + static_cast<std::size_t>(x0), code,
                   static_cast<std::uint8_t>(foreground_));
    }
    ++cursor_.col;
    touch();
}

void Screen::new_line() {
    const int last = text_rows();
    if (cursor_.row < last - 1) {
        cursor_ = Cell{cursor_.row + 1, 1};
        return;
    }
    // Rows 1..last-1 move up by one row, their pixels with them; the last
    // row stays as it is.
    const std::size_t row_bytes = static_cast<std::size_t>(width_px) * cell_height_px;
    std::uint8_t* base = attrs_.data();
    // Above the first pixel row drawn on since the last clear all is 0, so
    // the rows from the one above it down are all that move.
    const int first_moved = std::max(0, dirty_first_row_ / cell_height_px - 1);
    mark_rows(static_cast<std::int64_t>(first_moved) * cell_height_px, (last - 1) * cell_height_px - 1, 0);
    // One text row at a time, each copied onto the row above it: the two
    // never overlap, so a plain memcpy does it (the sanitizer builds copy a
    // memmove byte by byte, and scrolling is most of a long dialogue's work).
    // Of a row whose pixels are 0 from some column on, only the columns
    // before it are copied, word by word on each pixel row: in the
    // sanitizer builds a call of memcpy costs more than a short row.
    for (int row = first_moved; row + 2 < last; ++row) {
        const auto to = static_cast<std::size_t>(row);
        std::uint8_t* const dst = base + row_bytes * to;
        const std::uint8_t* const src = dst + row_bytes;
        const auto moved_px = static_cast<std::size_t>(std::max(row_end_x_[to], row_end_x_[to + 1]));
        if (8 * moved_px > width_px) {
            std::memcpy(dst, src, row_bytes);
        } else {
            for (std::size_t y = 0; y < cell_height_px; ++y)
                for (std::size_t x = 0; x < moved_px; x += sizeof(std::uint64_t)) {
                    std::uint64_t word;
                    std::memcpy(&word, src + y * width_px + x, sizeof word);
                    std::memcpy(dst + y * width_px + x, &word, sizeof word);
                }
        }
        row_end_x_[to] = row_end_x_[to + 1];
    }
    const auto blanked = static_cast<std::size_t>(last - 2);
    std::uint8_t* const blank = base + row_bytes * blanked;
    const auto blank_px = static_cast<std::size_t>(row_end_x_[blanked]);
    if (8 * blank_px > width_px) {
        std::fill(blank, blank + row_bytes, std::uint8_t{0});
    } else {
        constexpr std::uint64_t zero = 0;
        for (std::size_t y = 0; y < cell_height_px; ++y)
            for (std::size_t x = 0; x < blank_px; x += sizeof zero) std::memcpy(blank + y * width_px + x, &zero, sizeof zero);
    }
    row_end_x_[blanked] = 0;
    cursor_ = Cell{last - 1, 1};
    touch();
}

void Screen::tab_to(int column) {
    // Column n counts modulo the line's 80 columns (80 stays 80); below 1 is 1.
    const int target = column < 1 ? 1 : (column - 1) % columns + 1;
    if (cursor_.col > target) new_line();
    while (cursor_.col < target) put_char(' ');
}

void Screen::skip_spaces(int n) {
    const int count = n < 0 ? 0 : n % columns;
    for (int i = 0; i < count; ++i) put_char(' ');
}

}  // namespace knifeedge
