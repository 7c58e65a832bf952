// Every float bit pattern into number_text and through the system's
// pictures.  The texts must keep their shape whatever the value (NaN and
// infinities included), and read back as the value they show.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_keys.h"
#include "screen/cp437.h"
#include "screen/number_text.h"

namespace {

using namespace knifeedge;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::size_t count_digits(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += is_digit(c);
    return n;
}

// Significant digits of a digit-form body: leading zeros do not count.
std::size_t significant_digits(std::string_view mantissa) {
    std::size_t n = 0;
    for (char c : mantissa)
        if (is_digit(c) && (n > 0 || c != '0')) ++n;
    return n;
}

// The exponent's text, a sign and digits, as a number.
int exponent_value(std::string_view exponent) {
    int x = 0;
    for (char c : exponent.substr(1)) x = 10 * x + (c - '0');
    return exponent[0] == '-' ? -x : x;
}

// strtold of a field's text, through one buffer kept for every call.
long double read_long_double(std::string_view text) {
    static std::string buffer;
    buffer.assign(text);
    return std::strtold(buffer.c_str(), nullptr);
}

// Whether `field` is `blanks` blanks and then `word`.
bool is_blanks_then(std::string_view field, std::size_t blanks, std::string_view word) {
    return field.size() == blanks + word.size() && field.find_first_not_of(' ') == blanks && field.substr(blanks) == word;
}

// Checks number_text's text `t` of v.
void check_number_text(float v, const std::string& t) {
    FUZZ_CHECK(t.size() >= 2 && t.size() <= 13);
    if (std::isnan(v)) {
        FUZZ_CHECK(t == " NaN");
        return;
    }
    if (std::isinf(v)) {
        FUZZ_CHECK(t == (v < 0 ? "-Inf" : " Inf"));
        return;
    }
    FUZZ_CHECK(t[0] == (v < 0 ? '-' : ' '));
    const std::string_view body = std::string_view(t).substr(1);
    // Digits, at most one ".", then perhaps "E", a sign and two or three digits.
    const auto e = body.find('E');
    const std::string_view mantissa = body.substr(0, e);
    FUZZ_CHECK(!mantissa.empty());
    FUZZ_CHECK(mantissa.find_first_not_of("0123456789.") == std::string_view::npos);
    FUZZ_CHECK(std::count(mantissa.begin(), mantissa.end(), '.') <= 1);
    FUZZ_CHECK(mantissa.back() != '.');
    FUZZ_CHECK(count_digits(mantissa) >= 1);
    const auto point = mantissa.find('.');
    if (e != std::string_view::npos) {
        const std::string_view exponent = body.substr(e + 1);
        FUZZ_CHECK(exponent.size() == 3 || exponent.size() == 4);
        FUZZ_CHECK(exponent[0] == '+' || exponent[0] == '-');
        FUZZ_CHECK(count_digits(exponent) == exponent.size() - 1);
        FUZZ_CHECK(is_digit(mantissa[0]) && mantissa[0] != '0');
        FUZZ_CHECK(point == std::string_view::npos || point == 1);
        // The exponent form only where the fixed one would need more than
        // 7 integer digits or a digit beyond the 7th decimal: with n digits
        // d.ddd and exponent x, that is x > 6 or x - n + 1 < -7.
        const int n = static_cast<int>(count_digits(mantissa));
        const int x = exponent_value(exponent);
        FUZZ_CHECK(x > 6 || x - n + 1 < -7);
    } else if (v != 0) {
        // Fixed form: at most 7 digits before and 7 after the point, and no
        // "0" before the point.
        const std::size_t before = point == std::string_view::npos ? mantissa.size() : point;
        FUZZ_CHECK(before <= 7);
        FUZZ_CHECK(point == std::string_view::npos || mantissa.size() - point - 1 <= 7);
        FUZZ_CHECK(mantissa[0] != '0');
    }
    if (v == 0) {
        FUZZ_CHECK(t == " 0");
        return;
    }
    FUZZ_CHECK(significant_digits(mantissa) >= 1 && significant_digits(mantissa) <= 7);
    // No trailing zeros after a point.
    if (mantissa.find('.') != std::string_view::npos) FUZZ_CHECK(mantissa.back() != '0');

    // It reads back as the value rounded to 7 significant digits: within
    // half a unit of the seventh digit (and the float rounding after it).
    const TypedNumber back = parse_typed_number(t);
    FUZZ_CHECK(back.status == TypedStatus::number);
    const long double x = v, y = back.value;
    const long double ulp = std::nextafter(std::fabs(v), INFINITY) - std::fabs(v);
    FUZZ_CHECK(std::fabs(x - y) <= std::fabs(x) * 5.0000001e-7L + ulp);
    // The text of the read-back value is the same text.
    FUZZ_CHECK(number_text(back.value) == t);
}

// A picture's field for v, checked for shape; `p` integer places, `q`
// decimals, `field` the text the picture printed between its literals.
void check_field(std::string_view field, float v, int p, int q) {
    const std::size_t width = static_cast<std::size_t>(p + (q > 0 ? 1 + q : 0));
    if (!std::isfinite(v)) {
        const std::string_view word = std::isnan(v) ? "NaN" : (v < 0 ? "-Inf" : "Inf");
        if (word.size() <= width)
            FUZZ_CHECK(is_blanks_then(field, width - word.size(), word));
        else
            FUZZ_CHECK(field.size() == 1 + word.size() && field[0] == '%' && field.substr(1) == word);
        return;
    }
    FUZZ_CHECK(field.find_first_not_of(" -%.E+0123456789") == std::string_view::npos);
    const long double x = v;
    const long double half_step = 0.5L * std::pow(10.0L, -q);
    if (field[0] != '%') {
        // Right-aligned in exactly the field: blanks, sign, digits, decimals.
        FUZZ_CHECK(field.size() == width);
        const auto first = field.find_first_not_of(' ');
        FUZZ_CHECK(first != std::string_view::npos);
        std::string_view number = field.substr(first);
        FUZZ_CHECK(number.find(' ') == std::string_view::npos);
        FUZZ_CHECK(number.find('E') == std::string_view::npos);
        if (q > 0) FUZZ_CHECK(number.size() > static_cast<std::size_t>(q) && number[number.size() - q - 1] == '.');
        FUZZ_CHECK((number[0] == '-') == (v < 0));
        const long double y = read_long_double(number);
        FUZZ_CHECK(std::fabs(x - y) <= half_step * 1.000001L);
        return;
    }
    std::string_view number = field.substr(1);
    const auto e = number.find('E');
    if (e == std::string_view::npos) {
        // "%", then the whole number with its decimals: too wide by 1 to 4.
        FUZZ_CHECK(number.find(' ') == std::string_view::npos);
        FUZZ_CHECK((number[0] == '-') == (v < 0));
        const std::size_t used = count_digits(number) - static_cast<std::size_t>(q) + (v < 0 ? 1 : 0);
        FUZZ_CHECK(used >= static_cast<std::size_t>(p) + 1 && used <= static_cast<std::size_t>(p) + 4);
        const long double y = read_long_double(number);
        FUZZ_CHECK(std::fabs(x - y) <= half_step * 1.000001L);
        return;
    }
    // "%", sign place, p - 1 digits, "." and q digits, "E", sign, two digits.
    FUZZ_CHECK(number[0] == (v < 0 ? '-' : ' '));
    const std::string_view mantissa = number.substr(1, e - 1);
    FUZZ_CHECK(count_digits(mantissa) == static_cast<std::size_t>(std::max(p - 1, 1) + q));
    FUZZ_CHECK(number.size() - e == 4);
    const long double y = read_long_double(number.substr(1));
    const int shown = std::max(p - 1, 1) + q;
    FUZZ_CHECK(std::fabs(std::fabs(x) - y) <= std::fabs(x) * 0.5000001L * std::pow(10.0L, 1 - shown));
}

struct SystemPicture {
    const char* utf8;
    int p;
    int q;
};

constexpr SystemPicture system_pictures[] = {
    {"##", 2, 0},
    {"###", 3, 0},
    {"#####", 5, 0},
    {"###.###", 3, 3},
    {"                     SpiegelDurchmesser  .... #####", 5, 0},
    {"                     DeformationsKoëfizient .   ###", 3, 0},
    {"                     ZonenZahl ..............    ##", 2, 0},
};

void check_pictures(float v) {
    // The pictures in code page 437, converted once.
    static const auto pictures = [] {
        std::array<std::string, std::size(system_pictures)> cp437;
        for (std::size_t k = 0; k < cp437.size(); ++k) cp437[k] = to_cp437(system_pictures[k].utf8);
        return cp437;
    }();
    for (std::size_t k = 0; k < pictures.size(); ++k) {
        const SystemPicture& sp = system_pictures[k];
        const std::string& picture = pictures[k];
        const std::string text = picture_text(picture, v);
        const auto start = picture.find('#');
        FUZZ_CHECK(text.compare(0, start, picture, 0, start) == 0);
        check_field(std::string_view(text).substr(start), v, sp.p, sp.q);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A few values an input: the fuzzer's mutations then reach more of them.
    if (size > 64) size = 64;
    for (std::size_t i = 0; i + 4 <= size; i += 4) {
        float v;
        std::memcpy(&v, data + i, sizeof v);
        const std::string t = number_text(v);
        check_number_text(v, t);
        check_pictures(v);
        // The key of a number's text reads as its first digit, or 0.
        FUZZ_CHECK(std::isfinite(key_value(t.substr(0, 1))));
    }
    return 0;
}
