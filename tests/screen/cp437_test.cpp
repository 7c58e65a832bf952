// The code page 437 table, the UTF-8 conversions and the font's glyph set.
#include <gtest/gtest.h>

#include <set>

#include "screen/cp437.h"
#include "screen/font.h"

namespace knifeedge {
namespace {

// Pins the code page mapping from both ends: sampled codes first, then all 256 for uniqueness and
// round trip, then whole UTF-8 strings with malformed input, and last the font, indexed by the
// same codes. Here each sample is looked up in both directions, so an entry wrong in only one of
// them still fails.
TEST(Cp437, TableHoldsTheIbmCharacters) {
    struct Case {
        std::uint8_t code;
        char32_t ch;
    };
    // 0xFF is the no-break space, not U+0020, which leaves 0x20 as the only code for a plain blank
    // and keeps the reverse lookup unambiguous.
    const Case cases[] = {
        {0x00, U'\u0000'}, {0x01, U'☺'}, {0x02, U'☻'}, {0x03, U'♥'}, {0x0D, U'♪'}, {0x1F, U'▼'},
        {0x20, U' '},      {0x41, U'A'}, {0x7E, U'~'}, {0x7F, U'⌂'}, {0x80, U'Ç'}, {0x81, U'ü'},
        {0x84, U'ä'},      {0x89, U'ë'}, {0x8F, U'Å'}, {0x94, U'ö'}, {0x9E, U'₧'}, {0xAE, U'«'},
        {0xAF, U'»'},      {0xB1, U'▒'}, {0xC4, U'─'}, {0xDB, U'█'}, {0xE1, U'ß'}, {0xE3, U'π'},
        {0xEA, U'Ω'},      {0xF8, U'°'}, {0xFD, U'²'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(unicode_from_cp437(c.code), c.ch) << "code " << int(c.code);
        EXPECT_EQ(cp437_from_unicode(c.ch), c.code) << "code " << int(c.code);
    }
}

TEST(Cp437, EveryCodeShowsItsOwnCharacterAndComesBack) {
    std::set<char32_t> seen;
    for (int code = 0; code < 256; ++code) {
        const char32_t ch = unicode_from_cp437(static_cast<std::uint8_t>(code));
        // insert() reports false in second when the character is already in the set, so two codes
        // sharing one character fail here.
        EXPECT_TRUE(seen.insert(ch).second) << "code " << code << " repeats a character";
        EXPECT_EQ(cp437_from_unicode(ch), code);
    }
    // Characters without a code give an empty optional, not a substitute; the '?' appears only in
    // the string conversion.
    EXPECT_EQ(cp437_from_unicode(U'€'), std::nullopt);
    EXPECT_EQ(cp437_from_unicode(U'λ'), std::nullopt);
}

TEST(Cp437, Utf8ConversionsAndScreenLength) {
    // The literal is split before "e" because a hex escape takes every hex digit that follows:
    // \xE1e would be one escape.
    EXPECT_EQ(to_cp437("Größe «ë» Å"), "Gr\x94\xE1" "e \xAE\x89\xAF \x8F");
    EXPECT_EQ(utf8_from_cp437("Gr\x94\xE1" "e \xAE\x89\xAF \x8F"), "Größe «ë» Å");
    // Counts characters, not bytes: the six non-ASCII ones take two bytes each, so 17 bytes give
    // 11.
    EXPECT_EQ(screen_length("Größe «ë» Å"), 11u);
    EXPECT_EQ(screen_length(""), 0u);
    // Outside the code page, and malformed sequences: one '?' each.
    struct Case {
        std::string_view utf8;
        std::string_view cp437;
    };
    // A cut-off but so far valid sequence collapses into one '?', as E2 96 before "x" does. Where
    // the second byte is already illegal after the lead, as in E0 80 AF, each byte gives its own.
    const Case cases[] = {
        {"a€b", "a?b"},             // no such character
        {"a\x80" "b", "a?b"},       // lone continuation byte
        {"a\xC3", "a?"},            // truncated at the end
        {"a\xC3" "b", "a?b"},       // continuation missing
        {"\xC0\xAF", "??"},         // overlong form of '/'
        {"\xE0\x80\xAF", "???"},    // overlong three-byte form
        {"\xED\xA0\x80", "???"},    // surrogate
        {"\xF4\x90\x80\x80", "????"},  // above U+10FFFF
        {"\xE2\x96" "x", "?x"},     // truncated three-byte sequence
        {"\xF0\x9F\x98\x80", "?"},  // a valid character outside the page
    };
    for (const auto& c : cases) {
        EXPECT_EQ(to_cp437(c.utf8), c.cp437) << "input of " << c.utf8.size() << " bytes";
        // The length must agree with the conversion on malformed input too, or text would be
        // measured differently from what is converted.
        EXPECT_EQ(screen_length(c.utf8), c.cp437.size());
    }
}

TEST(Cp437Font, BlankGlyphsAreTheThreeBlankCodesAndTheRestAreDistinct) {
    std::set<Glyph> seen;
    for (int code = 0; code < 256; ++code) {
        const Glyph& g = cp437_font[code];
        bool blank = true;
        for (auto row : g) blank = blank && row == 0;
        const bool blank_code = code == 0x00 || code == 0x20 || code == 0xFF;
        EXPECT_EQ(blank, blank_code) << "code " << code;
        // The three blank codes share one empty glyph, so they stay out of the uniqueness check.
        if (!blank) {
            EXPECT_TRUE(seen.insert(g).second) << "code " << code << " repeats a glyph";
        }
    }
    for (auto row : cp437_font[0xDB]) EXPECT_EQ(row, 0xFF);  // full block
    for (int r = 0; r < 16; ++r) EXPECT_EQ(cp437_font[0xDC][r], r < 8 ? 0x00 : 0xFF);  // lower half block
    // The high bits of a row byte are its left pixels: 0xF0 sets the left four of eight.
    for (int r = 0; r < 16; ++r) EXPECT_EQ(cp437_font[0xDD][r], 0xF0);  // left half block
}

}  // namespace
}  // namespace knifeedge
