// Typed lines into parse_typed_number and key_value.  The result is checked
// against a second reading of the same line: blanks and tabs removed, the
// grammar matched by hand, the value rounded by the C library's strtof.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_keys.h"
#include "screen/number_text.h"

namespace {

using knifeedge::TypedNumber;
using knifeedge::TypedStatus;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The reading of a line by the input rules, written independently of the
// scanner under test.
TypedNumber reference_reading(std::string_view line) {
    std::string s;
    for (char c : line)
        if (c != ' ' && c != '\t') s += c;
    std::size_t i = 0;
    std::string sign, whole, fraction, exponent_sign, exponent;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) sign = s[i++];
    while (i < s.size() && is_digit(s[i])) whole += s[i++];
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && is_digit(s[i])) fraction += s[i++];
    }
    if (i < s.size() && std::string_view("EeDd").find(s[i]) != std::string_view::npos) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent_sign = s[i++];
        while (i < s.size() && is_digit(s[i])) exponent += s[i++];
    }
    if (i != s.size()) return {TypedStatus::not_a_number, 0.0f};
    if (whole.find_first_not_of('0') == std::string::npos && fraction.find_first_not_of('0') == std::string::npos)
        return {TypedStatus::number, 0.0f};
    const std::string text = (whole.empty() ? "0" : whole) + "." + fraction + "e" + exponent_sign +
                             (exponent.empty() ? "0" : exponent);
    const float magnitude = std::strtof(text.c_str(), nullptr);
    if (std::isinf(magnitude)) return {TypedStatus::overflow, 0.0f};
    return {TypedStatus::number, (sign == "-" ? -magnitude : magnitude) + 0.0f};
}

std::uint32_t bits_of(float v) {
    std::uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);

    const TypedNumber got = knifeedge::parse_typed_number(line);
    const TypedNumber want = reference_reading(line);
    FUZZ_CHECK(got.status == want.status);
    if (got.status == TypedStatus::number) {
        FUZZ_CHECK(std::isfinite(got.value));
        FUZZ_CHECK(bits_of(got.value) == bits_of(want.value));
    }

    // key_value reads the number at the start of any text and never fails.
    const float key = knifeedge::key_value(line);
    FUZZ_CHECK(std::isfinite(key));
    if (size == 1) FUZZ_CHECK(key == (is_digit(line[0]) ? static_cast<float>(line[0] - '0') : 0.0f));
    return 0;
}
