// A text as a JSON string for the page's scripts: quotes and backslashes
// escaped, control characters left out (no label or message of the
// program holds one).
#pragma once

#include <string>

namespace knifeedge {

inline std::string json_quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

}  // namespace knifeedge
