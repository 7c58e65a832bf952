// The exact text forms of numbers: the standard number text, pictures, and
// the reading of typed numbers and key texts.  Pure functions; the screen's
// print_number, write_number, print_picture and input_number use them.
#pragma once

#include <string>
#include <string_view>

namespace knifeedge {

// Sign character (blank or "-") and body of at most 7 significant digits,
// no trailing blank: " .5", "-1", " 1.234568E+07".  NaN and infinities
// (typed input can make them) give " NaN", " Inf" and "-Inf".
std::string number_text(float v);

// The whole text a picture prints for v: the literal characters before the
// field, the field, the literal characters after it.  Code page 437 in and
// out.  A picture without a field is IllegalFunctionCall.  NaN and
// infinities show as "NaN", "Inf", "-Inf" right-aligned in the field, or
// after "%" when the field is narrower.
std::string picture_text(std::string_view picture_cp437, float v);

enum class TypedStatus { number, not_a_number, overflow };
struct TypedNumber {
    TypedStatus status = TypedStatus::number;
    float value = 0;
};
// A typed line: blanks and tabs skipped everywhere, optional sign, digits
// with at most one ".", optional exponent (E or D, either case); no digits
// read as 0; anything else after the number refuses the line.
TypedNumber parse_typed_number(std::string_view line);

// 0..9 for the keys "0" to "9", 0 for every other key text (the number at
// the start of the text by the rules above, whatever follows it; 0 when it
// overflows).
float key_value(std::string_view key);

}  // namespace knifeedge
