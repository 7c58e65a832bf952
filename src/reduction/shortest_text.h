// A float as the shortest text that reads back as the same value ("500",
// "0.5", "1e-07"), through std::to_chars, which knows no locale: "." in
// every one.  The form every number takes that leaves the program for
// another one: the results CSV, the report, the tones of a dump.
#pragma once

#include <charconv>
#include <string>

namespace knifeedge {

// Appends the shortest text of `value` to `out`.
inline void append_shortest_text(std::string& out, float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

inline std::string shortest_text(float value) {
    std::string text;
    append_shortest_text(text, value);
    return text;
}

}  // namespace knifeedge
