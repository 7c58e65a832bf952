// A value through a picture such as "###.###": the literal characters around
// the field stay as they stand; the field shows the value rounded to its
// decimals, or "%" and the whole number, or "%" and an exponent form when it
// is far too wide.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "screen/number_decimal.h"
#include "screen/number_text.h"
#include "screen/types.h"

namespace knifeedge {
namespace {

struct Field {
    size_t start = 0;  // first "#"
    size_t end = 0;    // one past the field
    int integer_places = 0;
    int decimal_places = 0;
};

// The first run of "#", with "." and a further run of "#" when they follow.
// A picture without one is a programming error.
Field find_field(std::string_view picture) {
    const size_t start = picture.find('#');
    if (start == std::string_view::npos) throw IllegalFunctionCall();
    Field f;
    f.start = start;
    size_t i = start;
    while (i < picture.size() && picture[i] == '#') ++i;
    f.integer_places = static_cast<int>(i - start);
    if (i + 1 < picture.size() && picture[i] == '.' && picture[i + 1] == '#') {
        size_t j = i + 1;
        while (j < picture.size() && picture[j] == '#') ++j;
        f.decimal_places = static_cast<int>(j - i - 1);
        i = j;
    }
    f.end = i;
    return f;
}

int field_width(const Field& f) {
    return f.integer_places + (f.decimal_places > 0 ? 1 + f.decimal_places : 0);
}

// The digits of d from weight 10^(count-1) down to 10^0, then the decimals.
std::string integer_digits(const DecimalDigits& d, int count) {
    std::string s;
    for (int place = count - 1; place >= 0; --place) s += digit_at(d, place);
    return s;
}

std::string decimals(const DecimalDigits& d, int q) {
    std::string s;
    for (int place = -1; place >= -q; --place) s += digit_at(d, place);
    return s;
}

// NaN and infinities: right-aligned when the word fits the field, otherwise
// marked as too wide like any other overflow.
std::string non_finite_field(const Field& f, float v) {
    const std::string word = std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf");
    const int width = field_width(f);
    if (static_cast<int>(word.size()) <= width) return std::string(static_cast<size_t>(width) - word.size(), ' ') + word;
    return "%" + word;
}

// "%", the sign position, p - 1 leading digits, "." and q digits, "E" and
// the exponent that makes the shown digits equal the rounded value.
std::string exponent_field(const Field& f, float v) {
    int lead = f.integer_places - 1;
    const int q = f.decimal_places;
    if (lead + q < 1) lead = 1;  // a one-place field still shows one digit
    const DecimalDigits d = round_significant(decimal_digits(v), lead + q);
    const int exponent = d.point_position() - lead;
    // Shown digits as an integer-and-decimals view of d x 10^-exponent.
    DecimalDigits shifted = d;
    shifted.exponent -= exponent;
    std::string s = "%";
    s += v < 0 ? '-' : ' ';
    s += integer_digits(shifted, lead);
    if (q > 0) s += "." + decimals(shifted, q);
    s += exponent < 0 ? "E-" : "E+";
    const std::string magnitude = std::to_string(std::abs(exponent));
    if (magnitude.size() < 2) s += '0';
    s += magnitude;
    return s;
}

std::string number_field(const Field& f, float v) {
    const int p = f.integer_places;
    const int q = f.decimal_places;
    const bool negative = v < 0;
    const DecimalDigits d = round_decimals(decimal_digits(v), q);
    const int i = d.is_zero() ? 0 : std::max(0, d.point_position());
    const int excess = i + (negative ? 1 : 0) - p;

    if (excess >= 5) return exponent_field(f, v);

    std::string digits = integer_digits(d, i);
    std::string tail = q > 0 ? "." + decimals(d, q) : "";
    if (excess > 0) return "%" + std::string(negative ? "-" : "") + digits + tail;

    int used = i + (negative ? 1 : 0);
    if (i == 0 && used < p) {
        digits = "0";
        ++used;
    }
    return std::string(static_cast<size_t>(p - used), ' ') + (negative ? "-" : "") + digits + tail;
}

}  // namespace

std::string picture_text(std::string_view picture_cp437, float v) {
    const Field f = find_field(picture_cp437);
    std::string text(picture_cp437.substr(0, f.start));
    text += std::isfinite(v) ? number_field(f, v) : non_finite_field(f, v);
    text += picture_cp437.substr(f.end);
    return text;
}

}  // namespace knifeedge
