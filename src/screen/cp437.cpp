// Code page 437 and Unicode: the table of the 256 characters the screen can
// show, and the UTF-8 conversions that texts pass through on their way to it.
#include "screen/cp437.h"

#include <algorithm>
#include <array>

namespace knifeedge {

namespace {

// 0x00..0x1F and 0x7F show graphic characters, as on the IBM PC; 0x00 is
// shown blank.
constexpr std::array<char32_t, 256> cp437_table = {
    U'\u0000', U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
    U' ', U'!', U'"', U'#', U'$', U'%', U'&', U'\'', U'(', U')', U'*', U'+', U',', U'-', U'.', U'/',
    U'0', U'1', U'2', U'3', U'4', U'5', U'6', U'7', U'8', U'9', U':', U';', U'<', U'=', U'>', U'?',
    U'@', U'A', U'B', U'C', U'D', U'E', U'F', U'G', U'H', U'I', U'J', U'K', U'L', U'M', U'N', U'O',
    U'P', U'Q', U'R', U'S', U'T', U'U', U'V', U'W', U'X', U'Y', U'Z', U'[', U'\\', U']', U'^', U'_',
    U'`', U'a', U'b', U'c', U'd', U'e', U'f', U'g', U'h', U'i', U'j', U'k', U'l', U'm', U'n', U'o',
    U'p', U'q', U'r', U's', U't', U'u', U'v', U'w', U'x', U'y', U'z', U'{', U'|', U'}', U'~', U'\u2302',
    U'\u00C7', U'\u00FC', U'\u00E9', U'\u00E2', U'\u00E4', U'\u00E0', U'\u00E5', U'\u00E7',
    U'\u00EA', U'\u00EB', U'\u00E8', U'\u00EF', U'\u00EE', U'\u00EC', U'\u00C4', U'\u00C5',
    U'\u00C9', U'\u00E6', U'\u00C6', U'\u00F4', U'\u00F6', U'\u00F2', U'\u00FB', U'\u00F9',
    U'\u00FF', U'\u00D6', U'\u00DC', U'\u00A2', U'\u00A3', U'\u00A5', U'\u20A7', U'\u0192',
    U'\u00E1', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00F1', U'\u00D1', U'\u00AA', U'\u00BA',
    U'\u00BF', U'\u2310', U'\u00AC', U'\u00BD', U'\u00BC', U'\u00A1', U'\u00AB', U'\u00BB',
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
    U'\u03B1', U'\u00DF', U'\u0393', U'\u03C0', U'\u03A3', U'\u03C3', U'\u00B5', U'\u03C4',
    U'\u03A6', U'\u0398', U'\u03A9', U'\u03B4', U'\u221E', U'\u03C6', U'\u03B5', U'\u2229',
    U'\u2261', U'\u00B1', U'\u2265', U'\u2264', U'\u2320', U'\u2321', U'\u00F7', U'\u2248',
    U'\u00B0', U'\u2219', U'\u00B7', U'\u221A', U'\u207F', U'\u00B2', U'\u25A0', U'\u00A0',
};

// Below U+0080 every character is its own byte: the printable ones are
// the table's, the control characters (and U+007F) stand for their own
// bytes, so that texts holding them pass through unchanged.
constexpr bool ascii_is_itself() {
    for (int code = 0x20; code < 0x7F; ++code)
        if (cp437_table[static_cast<std::size_t>(code)] != static_cast<char32_t>(code)) return false;
    return cp437_table[0] == U'\u0000';
}
static_assert(ascii_is_itself());

// The characters above U+007F that have a byte, sorted by character for a
// binary search: the table's own, then look-alikes that the IBM PC's
// glyphs stand for as well.  No character has two bytes (checked below).
struct ReverseEntry {
    char32_t ch = 0;
    std::uint8_t code = 0;
};
constexpr std::array<ReverseEntry, 4> look_alikes = {{
    {U'\u03B2', 0xE1},  // β as ß
    {U'\u03BC', 0xE6},  // μ as µ
    {U'\u2126', 0xEA},  // Ohm sign as Ω
    {U'\u2211', 0xE4},  // n-ary sum as Σ
}};

constexpr std::size_t count_above_ascii() {
    std::size_t n = look_alikes.size();
    for (char32_t ch : cp437_table)
        if (ch >= 0x80) ++n;
    return n;
}

constexpr auto reverse_table = [] {
    std::array<ReverseEntry, count_above_ascii()> t{};
    std::size_t n = 0;
    for (int code = 0; code < 256; ++code)
        if (cp437_table[static_cast<std::size_t>(code)] >= 0x80)
            t[n++] = {cp437_table[static_cast<std::size_t>(code)], static_cast<std::uint8_t>(code)};
    for (const ReverseEntry& e : look_alikes) t[n++] = e;
    std::sort(t.begin(), t.end(), [](const ReverseEntry& a, const ReverseEntry& b) { return a.ch < b.ch; });
    return t;
}();

constexpr bool characters_are_distinct() {
    for (std::size_t i = 1; i < reverse_table.size(); ++i)
        if (reverse_table[i - 1].ch == reverse_table[i].ch) return false;
    return true;
}
static_assert(characters_are_distinct());

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

std::optional<char32_t> next_utf8(std::string_view s, std::size_t& pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    if (b0 < 0x80) {
        ++pos;
        return b0;
    }
    int length = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        ++pos;
        return std::nullopt;
    }
    ++pos;
    for (int k = 1; k < length; ++k) {
        if (pos >= s.size()) return std::nullopt;
        const auto b = static_cast<unsigned char>(s[pos]);
        if (b < lo || b > hi) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
        ++pos;
        lo = 0x80;
        hi = 0xBF;
    }
    return cp;
}

char32_t unicode_from_cp437(std::uint8_t code) { return cp437_table[code]; }

std::optional<std::uint8_t> cp437_from_unicode(char32_t ch) {
    if (ch < 0x80) return static_cast<std::uint8_t>(ch);
    const auto it = std::lower_bound(reverse_table.begin(), reverse_table.end(), ch,
                                     [](const ReverseEntry& e, char32_t c) { return e.ch < c; });
    if (it == reverse_table.end() || it->ch != ch) return std::nullopt;
    return it->code;
}

std::string to_cp437(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        // Most texts are ASCII, which is its own code page 437: a run of it
        // goes over whole.
        std::size_t ascii_end = pos;
        while (ascii_end < utf8.size() && static_cast<unsigned char>(utf8[ascii_end]) < 0x80) ++ascii_end;
        if (ascii_end > pos) {
            out.append(utf8.substr(pos, ascii_end - pos));
            pos = ascii_end;
            continue;
        }
        const auto cp = next_utf8(utf8, pos);
        const auto code = cp ? cp437_from_unicode(*cp) : std::nullopt;
        out += code ? static_cast<char>(*code) : '?';
    }
    return out;
}

std::string utf8_from_cp437(std::string_view cp437) {
    std::string out;
    out.reserve(cp437.size() * 2);
    for (char c : cp437) append_utf8(out, cp437_table[static_cast<unsigned char>(c)]);
    return out;
}

std::size_t screen_length(std::string_view utf8) {
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        next_utf8(utf8, pos);
        ++count;
    }
    return count;
}

}  // namespace knifeedge
