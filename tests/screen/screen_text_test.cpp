// Reading text back from hand-painted frames: glyphs of the font in a
// colour, blank cells, cells that show no single glyph.
#include <gtest/gtest.h>

#include <vector>

#include "screen/cp437.h"
#include "screen/font.h"
#include "screen/palette.h"
#include "screen/screen_text.h"

namespace knifeedge {
namespace {

// A framebuffer painted straight from the font, so that the reading functions are tested without
// Screen. The tests paint glyphs or single pixels, take frame(), and compare the text, colours or
// cells read from it with what was painted. Pixels start at attribute 0, which reads as blank.
struct PaintedFrame {
    explicit PaintedFrame(int mode) : mode(mode), attrs(640 * (mode == 12 ? 480 : 400), 0) {}

    // The frame borrows the pixels and is valid only while this object lives. Fields not set here
    // keep Frame's defaults.
    Frame frame() const {
        Frame f;
        f.width_px = 640;
        f.height_px = mode == 12 ? 480 : 400;
        f.mode = mode;
        f.attrs = attrs.data();
        f.palette = &default_palette;
        return f;
    }
    // Does not check its range: x must be 0 to 639 and y inside the height of the mode.
    void set(int x, int y, int attr) { attrs[static_cast<size_t>(y) * 640 + x] = static_cast<std::uint8_t>(attr); }
    // Row and column from 1: the glyph's pixels in `attr`, the rest left as they are.
    void paint_code(int row, int col, std::uint8_t code, int attr) {
        // Bit 0x80 of a font row is the leftmost pixel. Cell (30, 78) starts at x = 77 * 8 = 616,
        // y = 29 * 16 = 464.
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                if (cp437_font[code][dy] & (0x80 >> dx)) set((col - 1) * 8 + dx, (row - 1) * 16 + dy, attr);
    }
    void paint_text(int row, int col, std::string_view utf8, int attr) {
        // to_cp437 gives one byte per screen character, so col moves one cell even for "ß". The
        // cast keeps codes above 127 from becoming negative font indexes where char is signed.
        for (char c : to_cp437(utf8)) paint_code(row, col++, static_cast<std::uint8_t>(c), attr);
    }

    int mode;
    std::vector<std::uint8_t> attrs;
};

const std::string blank_row(80, ' ');
// A colour row has one character per cell: "." for no colour, otherwise the attribute as a hex
// digit, so 14 is "e".
const std::string no_colours(80, '.');

TEST(ScreenText, ReadsAColouredStringAndBlanksAroundIt) {
    PaintedFrame p(12);
    p.paint_text(3, 5, "Größe «ë» Å", 14);
    p.paint_text(30, 78, "abc", 9);  // the last cells of the grid
    const auto text = screen_text(p.frame());
    const auto colours = screen_colours(p.frame());
    ASSERT_EQ(text.size(), 30u);
    ASSERT_EQ(colours.size(), 30u);
    // 4 blanks, 11 characters and 65 blanks make 80 cells, though the UTF-8 string has more bytes.
    EXPECT_EQ(text[2], "    Größe «ë» Å" + std::string(65, ' '));
    EXPECT_EQ(colours[2], "....eeeee.eee.e" + std::string(65, '.'));  // blanks have no colour
    EXPECT_EQ(text[29], std::string(77, ' ') + "abc");
    EXPECT_EQ(colours[29], std::string(77, '.') + "999");
    for (int r : {0, 1, 3, 28}) {
        EXPECT_EQ(text[r], blank_row) << "row " << r + 1;
        EXPECT_EQ(colours[r], no_colours) << "row " << r + 1;
    }
    const auto cells = read_cells(p.frame());
    // Cells count from 0: [2][6] is row 3, column 7, the third letter of the text that starts in
    // column 5.
    EXPECT_EQ(cells[2][6].ch, U'ö');
    EXPECT_EQ(cells[2][6].colour, 14);
    EXPECT_EQ(cells[2][4].ch, U'G');
    EXPECT_EQ(cells[0][0].ch, U' ');
    EXPECT_EQ(cells[0][0].colour, -1);
}

TEST(ScreenText, CellsShowingNoSingleGlyphReadAsShade) {
    PaintedFrame p(12);
    p.paint_text(1, 1, "AB", 15);
    p.set(8 + 7, 15, 4);              // B gains a pixel in another colour
    p.set(8 * 2 + 3, 16 * 1 + 7, 2);  // one lone pixel: no glyph looks like that
    p.paint_code(1, 4, 0xDB, 7);      // a full block in two colours
    p.set(8 * 3, 0, 12);
    p.paint_code(1, 5, 0xB1, 5);      // the shade character itself keeps its colour
    const auto text = screen_text(p.frame());
    const auto colours = screen_colours(p.frame());
    EXPECT_EQ(text[0], "A▒ ▒▒" + std::string(75, ' '));
    // Only the colour tells the two meanings of "▒" apart: the real character in column 5 has one,
    // the unreadable cells in columns 2 and 4 have none.
    EXPECT_EQ(colours[0], "f...5" + std::string(75, '.'));
    EXPECT_EQ(text[1], "  ▒" + std::string(77, ' '));
    EXPECT_EQ(colours[1], no_colours);
}

TEST(ScreenText, EveryNonBlankCodeReadsBackAsItsCharacter) {
    PaintedFrame p(12);
    int n = 0;
    for (int code = 0; code < 256; ++code) {
        // These three codes are left out because they read back as blanks, not as characters of
        // their own.
        if (code == 0x00 || code == 0x20 || code == 0xFF) continue;
        // The 253 codes left fill rows 1 to 3 and 13 cells of row 4. Colours run from 1 to 15 and
        // skip 0, which would paint nothing visible.
        p.paint_code(1 + n / 80, 1 + n % 80, static_cast<std::uint8_t>(code), 1 + n % 15);
        ++n;
    }
    const auto cells = read_cells(p.frame());
    n = 0;
    for (int code = 0; code < 256; ++code) {
        // Must skip the same codes as the first loop, or n would point to the wrong cell.
        if (code == 0x00 || code == 0x20 || code == 0xFF) continue;
        const auto& cell = cells[n / 80][n % 80];
        EXPECT_EQ(cell.ch, unicode_from_cp437(static_cast<std::uint8_t>(code))) << "code " << code;
        EXPECT_EQ(cell.colour, 1 + n % 15) << "code " << code;
        ++n;
    }
}

TEST(ScreenText, TextModeHas25RowsOf80Characters) {
    PaintedFrame p(0);
    p.paint_text(25, 1, "letzte Zeile", 7);
    const auto text = screen_text(p.frame());
    const auto colours = screen_colours(p.frame());
    ASSERT_EQ(text.size(), 25u);
    ASSERT_EQ(colours.size(), 25u);
    // Text rows are UTF-8 and need screen_length; colour rows are plain ASCII, so size() is
    // enough.
    for (const auto& line : text) EXPECT_EQ(screen_length(line), 80u);
    for (const auto& line : colours) EXPECT_EQ(line.size(), 80u);
    EXPECT_EQ(text[24], "letzte Zeile" + std::string(68, ' '));
    EXPECT_EQ(colours[24], "777777.77777" + std::string(68, '.'));
}

}  // namespace
}  // namespace knifeedge
