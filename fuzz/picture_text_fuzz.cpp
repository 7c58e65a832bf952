// Any picture text with any float: the first four bytes are the value's
// bits, the rest is the picture (code page 437).  A picture without "#" is
// the programming error; any other keeps its literal characters around the
// field, and the field's text stays in proportion to the field.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_keys.h"
#include "screen/number_text.h"
#include "screen/types.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4 || size > 4096) return 0;
    float v;
    std::memcpy(&v, data, sizeof v);
    const std::string_view picture(reinterpret_cast<const char*>(data + 4), size - 4);

    const auto start = picture.find('#');
    std::string text;
    try {
        text = knifeedge::picture_text(picture, v);
    } catch (const knifeedge::IllegalFunctionCall&) {
        FUZZ_CHECK(start == std::string_view::npos);
        return 0;
    }
    FUZZ_CHECK(start != std::string_view::npos);

    // The field: "#"s, then "." and more "#"s when they follow.
    std::size_t end = start;
    while (end < picture.size() && picture[end] == '#') ++end;
    if (end + 1 < picture.size() && picture[end] == '.' && picture[end + 1] == '#') {
        ++end;
        while (end < picture.size() && picture[end] == '#') ++end;
    }
    const std::size_t width = end - start;
    const std::string_view before = picture.substr(0, start);
    const std::string_view after = picture.substr(end);

    FUZZ_CHECK(text.size() >= before.size() + after.size() + width);
    FUZZ_CHECK(text.compare(0, before.size(), before) == 0);
    FUZZ_CHECK(text.compare(text.size() - after.size(), after.size(), after) == 0);
    const std::string_view field = std::string_view(text).substr(before.size(), text.size() - before.size() - after.size());
    // Never more than "%", a sign, the 39 integer digits of the largest
    // float or an exponent, the decimals and an exponent of four characters.
    FUZZ_CHECK(field.size() <= width + 45);
    FUZZ_CHECK(field.find_first_not_of(" -%.E+0123456789NaInf") == std::string_view::npos);
    if (field.size() > width) FUZZ_CHECK(field[0] == '%');
    return 0;
}
