// Filling the 4-connected area around a start pixel up to a border colour,
// with one attribute or with a tile pattern aligned to the screen.  A
// scanline fill over an explicit stack; every pixel is marked when it is
// filled, so a fill whose colours re-create the start colour or contain the
// border colour still ends, and touches each pixel a few times at most.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "screen/screen.h"
#include "screen/screen_detail.h"

namespace knifeedge {

namespace {

struct Seed {
    int x;
    int y;
};

// Attributes take the low four bits of a pixel; while a fill runs, the top
// bit marks the pixels it has filled.
constexpr std::uint8_t filled_mark = 0x80;

// Eight pixels at a time, as one word: the scans pass over whole words of
// pixels that are all filled or all open, and paint and unmark word-wise.
constexpr std::uint64_t every_byte = 0x0101010101010101ULL;
constexpr std::uint64_t all_marks = every_byte * filled_mark;

std::uint64_t load_word(const std::uint8_t* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}
void store_word(std::uint8_t* p, std::uint64_t w) { std::memcpy(p, &w, sizeof w); }

// Whether none of the eight pixels is marked or of the border colour.
bool all_open(std::uint64_t w, std::uint8_t border) {
    if ((w & all_marks) != 0) return false;
    const std::uint64_t v = w ^ (every_byte * border);  // a zero byte where the border is
    return ((v - every_byte) & ~v & all_marks) == 0;
}

// Fills the area of `start` bounded by `border`; row_pattern(y) gives the
// eight attributes that pixels x = 0..7 (mod 8) of row y take.  The area is
// the 4-connected set of pixels around the start that were not of the
// border colour when the fill began, whatever the order of the visits.
// Gives the rows it painted, first and last (first > last when none).
struct FilledRows {
    int first = 0;
    int last = -1;
};
template <class RowPattern>
FilledRows fill_area(std::uint8_t* attrs, int width, int height, Pixel start, std::uint8_t border, RowPattern&& row_pattern) {
    if (start.x < 0 || start.x >= width || start.y < 0 || start.y >= height) return {};
    auto index = [width](int x, int y) { return static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x); };
    auto open = [&](int x, int y) {
        const std::uint8_t a = attrs[index(x, y)];
        return (a & filled_mark) == 0 && a != border;
    };
    // The rectangle that holds every filled span, to take the marks off;
    // empty until a span is filled.
    int first_row = height, last_row = -1, first_col = width, last_col = -1;

    std::vector<Seed> stack;
    stack.push_back({start.x, start.y});
    while (!stack.empty()) {
        const Seed s = stack.back();
        stack.pop_back();
        if (!open(s.x, s.y)) continue;
        std::uint8_t* const row = attrs + index(0, s.y);
        int left = s.x, right = s.x;
        while (left >= 8 && all_open(load_word(row + left - 8), border)) left -= 8;
        while (left > 0 && open(left - 1, s.y)) --left;
        while (right + 8 < width && all_open(load_word(row + right + 1), border)) right += 8;
        while (right < width - 1 && open(right + 1, s.y)) ++right;
        first_row = std::min(first_row, s.y);
        last_row = std::max(last_row, s.y);
        first_col = std::min(first_col, left);
        last_col = std::max(last_col, right);

        // The row's pattern, marked, as a word that starts at a multiple of 8.
        std::array<std::uint8_t, 8> marked;
        const std::uint8_t* const pattern = row_pattern(s.y);
        for (std::size_t i = 0; i < 8; ++i) marked[i] = static_cast<std::uint8_t>(pattern[i] | filled_mark);
        const std::uint64_t marked_word = load_word(marked.data());
        int x = left;
        for (; x <= right && (x & 7) != 0; ++x) row[x] = marked[static_cast<std::size_t>(x & 7)];
        for (; x + 7 <= right; x += 8) store_word(row + x, marked_word);
        for (; x <= right; ++x) row[x] = marked[static_cast<std::size_t>(x & 7)];

        // One seed for every run of open pixels above and below the span, at
        // the run's first pixel.
        for (int y : {s.y - 1, s.y + 1}) {
            if (y < 0 || y >= height) continue;
            const std::uint8_t* const next = attrs + index(0, y);
            bool in_run = false;
            for (int nx = left; nx <= right;) {
                if (nx + 7 <= right) {
                    const std::uint64_t w = load_word(next + nx);
                    if ((w & all_marks) == all_marks) {  // all filled: no run here
                        in_run = false;
                        nx += 8;
                        continue;
                    }
                    if (in_run && all_open(w, border)) {  // the run goes on
                        nx += 8;
                        continue;
                    }
                }
                const bool o = open(nx, y);
                if (o && !in_run) stack.push_back({nx, y});
                in_run = o;
                ++nx;
            }
        }
    }
    for (int y = first_row; y <= last_row; ++y) {
        std::uint8_t* const row = attrs + index(0, y);
        int x = first_col;
        for (; x + 7 <= last_col; x += 8) store_word(row + x, load_word(row + x) & ~all_marks);
        for (; x <= last_col; ++x) row[x] = static_cast<std::uint8_t>(row[x] & ~filled_mark);
    }
    return {first_row, last_row};
}

}  // namespace

void Screen::flood_fill(Point start, int colour, int border) {
    const int fill = detail::drawing_colour(colour, foreground_);
    const int edge = border == -1 ? fill : detail::drawing_attr(border);
    const Pixel p = to_pixel(start);
    std::array<std::uint8_t, 8> pattern;
    pattern.fill(static_cast<std::uint8_t>(fill));
    const FilledRows filled = fill_area(attrs_.data(), width_px, height_px(), p, static_cast<std::uint8_t>(edge),
                                        [&pattern](int) { return pattern.data(); });
    mark_rows(filled.first, filled.last);
    touch();
    last_pixel_ = p;
    last_point_ = start;
}

void Screen::flood_fill_tile(Point start, std::string_view tile, int border) {
    constexpr std::size_t max_rows = 64;
    const std::size_t rows = (tile.size() + 3) / 4;
    if (rows == 0 || rows > max_rows) throw IllegalFunctionCall();
    const int edge = detail::drawing_colour(border, foreground_);
    // The attribute of each tile pixel: byte k of a row gives bit 2^(k-1).
    std::array<std::array<std::uint8_t, 8>, max_rows> pattern{};
    for (std::size_t r = 0; r < rows; ++r)
        for (int bit = 0; bit < 8; ++bit) {
            std::uint8_t v = 0;
            for (std::size_t k = 0; k < 4; ++k) {
                const std::size_t i = 4 * r + k;
                const auto byte = i < tile.size() ? static_cast<std::uint8_t>(tile[i]) : std::uint8_t{0};
                if (byte & (0x80 >> bit)) v = static_cast<std::uint8_t>(v | (1u << k));
            }
            pattern[r][static_cast<std::size_t>(bit)] = v;
        }
    const Pixel p = to_pixel(start);
    const int tile_rows = static_cast<int>(rows);
    const FilledRows filled = fill_area(attrs_.data(), width_px, height_px(), p, static_cast<std::uint8_t>(edge),
                                        [&](int y) { return pattern[static_cast<std::size_t>(y % tile_rows)].data(); });
    mark_rows(filled.first, filled.last);
    touch();
    last_pixel_ = p;
    last_point_ = start;
}

}  // namespace knifeedge
