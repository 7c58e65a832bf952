// Reading the framebuffer back as text: each 8 x 16 cell's pixels are matched
// against the glyphs of the font, giving a character and its colour.
#include "screen/screen_text.h"

#include <array>
#include <cstdint>
#include <unordered_map>

#include "screen/cp437.h"
#include "screen/font.h"

namespace knifeedge {

namespace {

// Turns a frame's pixels back into characters and colours. read_codes walks the text grid and
// read_cell packs each cell's lit pixels into a Pattern, which is looked up in a table made from
// the font. The three public functions each read the whole grid afresh and differ just in how they
// present the codes and colours. The frame is only read, and the table is the one thing kept
// between calls.
constexpr int cell_width_px = 8;
constexpr int cell_height_px = 16;
constexpr int grid_columns = 80;
constexpr std::uint8_t unreadable_code = 0xB1;  // ▒

// A cell's lit pixels, 16 rows of 8 bits, packed into two words.
struct Pattern {
    std::uint64_t top = 0;
    std::uint64_t bottom = 0;
    friend bool operator==(const Pattern&, const Pattern&) = default;
};

struct PatternHash {
    // The multiplication keeps the halves from cancelling: with a plain exclusive or, every
    // pattern whose top equals its bottom would hash alike.
    std::size_t operator()(const Pattern& p) const {
        return std::hash<std::uint64_t>{}(p.top * 0x9E3779B97F4A7C15ULL ^ p.bottom);
    }
};

// The first row of each half ends up in the highest byte. Font glyphs and screen cells are both
// packed here, so their patterns can be compared directly.
Pattern pattern_of(const Glyph& g) {
    Pattern p;
    for (int r = 0; r < 8; ++r) p.top = (p.top << 8) | g[r];
    for (int r = 8; r < 16; ++r) p.bottom = (p.bottom << 8) | g[r];
    return p;
}

// Glyph pattern to code, for every glyph that is not blank.
const std::unordered_map<Pattern, std::uint8_t, PatternHash>& glyph_codes() {
    // Built on the first call and shared by later ones.
    static const auto table = [] {
        std::unordered_map<Pattern, std::uint8_t, PatternHash> t;
        for (int code = 0; code < 256; ++code) {
            const Pattern p = pattern_of(cp437_font[code]);
            if (p.top == 0 && p.bottom == 0) continue;
            // emplace keeps an entry that is already there, so of several codes with the same
            // glyph the lowest one is reported.
            t.emplace(p, static_cast<std::uint8_t>(code));
        }
        return t;
    }();
    return table;
}

// A cell as the code page 437 byte it shows and that byte's colour (-1 for
// a blank or unreadable cell).
struct CellCode {
    std::uint8_t code = ' ';
    int colour = -1;
};

// Row and column count from 0 here, unlike the screen's cursor. Lit means any attribute other than
// 0, whatever the palette makes of it.
CellCode read_cell(const Frame& frame, int row, int col) {
    Glyph lit{};
    int colour = 0;
    bool mixed = false;
    const int x0 = col * cell_width_px;
    const int y0 = row * cell_height_px;
    for (int dy = 0; dy < cell_height_px; ++dy) {
        const int y = y0 + dy;
        // Pixels beyond the frame's edge count as unlit, so a cell that is cut off is matched on
        // what remains.
        if (y >= frame.height_px) break;
        for (int dx = 0; dx < cell_width_px; ++dx) {
            const int x = x0 + dx;
            if (x >= frame.width_px) break;
            const std::uint8_t a = frame.attrs[static_cast<std::size_t>(y) * frame.width_px + x];
            if (a == 0) continue;
            // The first lit pixel sets the cell's colour; a later one that differs makes the cell
            // mixed.
            if (colour == 0) colour = a;
            if (a != colour) mixed = true;
            // The leftmost pixel is the highest bit, as in the font: dx 0 sets 0x80, dx 3 sets
            // 0x10.
            lit[dy] = static_cast<std::uint8_t>(lit[dy] | (0x80 >> dx));
        }
    }
    // A blank has to be settled before the lookup, because the table holds no blank glyphs and the
    // cell would come out as unreadable.
    if (colour == 0) return {};
    if (mixed) return {unreadable_code, -1};
    const auto& codes = glyph_codes();
    const auto it = codes.find(pattern_of(lit));
    if (it == codes.end()) return {unreadable_code, -1};
    return {it->second, colour};
}

std::vector<std::vector<CellCode>> read_codes(const Frame& frame) {
    // The grid follows the mode, not the pixel height, and a frame without pixels still gives a
    // full grid of blanks.
    const int rows = frame.mode == 12 ? 30 : 25;
    std::vector<std::vector<CellCode>> cells(rows, std::vector<CellCode>(grid_columns));
    if (frame.attrs == nullptr || frame.width_px <= 0 || frame.height_px <= 0) return cells;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < grid_columns; ++c) cells[r][c] = read_cell(frame, r, c);
    return cells;
}

}  // namespace

std::vector<std::vector<CellText>> read_cells(const Frame& frame) {
    std::vector<std::vector<CellText>> cells;
    for (const auto& row : read_codes(frame)) {
        auto& out = cells.emplace_back();
        for (const auto& cell : row) out.push_back({unicode_from_cp437(cell.code), cell.colour});
    }
    return cells;
}

std::vector<std::string> screen_text(const Frame& frame) {
    std::vector<std::string> lines;
    for (const auto& row : read_codes(frame)) {
        std::string line;
        // Gathered as code page 437 bytes, one per cell, and converted to UTF-8 a whole line at a
        // time.
        for (const auto& cell : row) line += static_cast<char>(cell.code);
        lines.push_back(utf8_from_cp437(line));
    }
    return lines;
}

std::vector<std::string> screen_colours(const Frame& frame) {
    static constexpr char hex_digits[] = "0123456789abcdef";
    std::vector<std::string> lines;
    for (const auto& row : read_codes(frame)) {
        std::string line;
        // Attribute 14 gives "e". The mask keeps the index within the sixteen digits.
        for (const auto& cell : row) line += cell.colour < 0 ? '.' : hex_digits[cell.colour & 0x0F];
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace knifeedge
