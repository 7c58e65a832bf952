// The checks that tell a key file from other files: the results header as
// the first line, any NUL byte, and UTF-8 by its encoding rules (no
// overlong forms, no surrogates, nothing above U+10FFFF).
#include "platform/keys/key_file_check.h"

#include <cstddef>

#include "reduction/results_csv_line.h"

namespace knifeedge {

namespace {

// The byte offset of the first sequence that is not UTF-8, or npos.
std::size_t first_non_utf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        char32_t code = 0;
        char32_t least = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xe0) == 0xc0) {
            length = 2, code = b & 0x1f, least = 0x80;
        } else if ((b & 0xf0) == 0xe0) {
            length = 3, code = b & 0x0f, least = 0x800;
        } else if ((b & 0xf8) == 0xf0) {
            length = 4, code = b & 0x07, least = 0x10000;
        } else {
            return i;
        }
        if (i + length > s.size()) return i;
        for (std::size_t k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xc0) != 0x80) return i;
            code = (code << 6) | (c & 0x3f);
        }
        if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) return i;
        i += length;
    }
    return std::string_view::npos;
}

// The first line is the results header, as the program writes it or as a
// spreadsheet saves it again (a byte order mark, quoted names, ";").
bool starts_with_results_header(std::string_view bytes) {
    if (bytes.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark)
        bytes.remove_prefix(utf8_byte_order_mark.size());
    std::string_view line = bytes.substr(0, bytes.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return results_header_separator(line).has_value();
}

}  // namespace

std::optional<std::string> not_a_key_file(std::string_view bytes) {
    if (starts_with_results_header(bytes)) return "it is a results file (CSV), not keys";
    if (bytes.find('\0') != std::string_view::npos) return "it holds NUL bytes";
    if (const std::size_t at = first_non_utf8(bytes); at != std::string_view::npos)
        return "it is not UTF-8 text (byte " + std::to_string(at + 1) + ")";
    return std::nullopt;
}

std::string not_a_key_file_message(std::string_view name, std::string_view why) {
    return std::string(name) + ": not a key file: " + std::string(why);
}

}  // namespace knifeedge
