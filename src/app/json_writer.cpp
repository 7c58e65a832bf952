// Values in, JSON text appended.  Numbers through std::to_chars, which knows
// no locale; a standard library without its floating-point forms takes
// snprintf's 17 digits, which read back the same.
#include "app/json_writer.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "reduction/shortest_text.h"

namespace knifeedge {
namespace {

// The length of the well-formed UTF-8 sequence at s[at], 0 when there is none.
std::size_t utf8_length(std::string_view s, std::size_t at) {
    // The caller must pass an index inside the string, since the lead byte is read before any
    // length test.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[at + k]); };
    const unsigned char lead = byte(0);
    std::size_t n = 0;
    // The range of the second byte depends on the lead byte: E0 needs A0 or more and F0 needs 90
    // or more, which shuts out overlong forms; ED stops at 9F, which shuts out the surrogates, and
    // F4 at 8F, which keeps the code point at or below U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) n = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) n = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4) n = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    else return 0;
    // The length test stands first, so a sequence cut off by the end of the string is refused
    // before its second byte is read.
    if (at + n > s.size() || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
    return n;
}

}  // namespace

// Every value passes through here once. After a key it only clears the flag, as the comma already
// went before the key; outside any object or list it adds nothing. For {"a":1,"b":2} the comma
// comes from the call for "b".
void JsonWriter::item() {
    if (after_key_) {
        after_key_ = false;
        return;
    }
    if (!first_.empty()) {
        if (!first_.back()) out_ += ',';
        first_.back() = false;
    }
}

void JsonWriter::begin_object() {
    // The comma belongs to the enclosing level, so item() has to run before the new level is
    // pushed.
    item();
    out_ += '{';
    first_.push_back(true);
}

void JsonWriter::end_object() {
    // Each end needs its matching begin, because popping an empty vector is undefined.
    first_.pop_back();
    out_ += '}';
}

void JsonWriter::begin_list() {
    item();
    out_ += '[';
    first_.push_back(true);
}

void JsonWriter::end_list() {
    first_.pop_back();
    out_ += ']';
}

void JsonWriter::key(std::string_view name) {
    // The name goes out as an ordinary string and so gets its comma and escapes there. The flag is
    // set last, or that same call would use it up.
    value(name);
    out_ += ':';
    after_key_ = true;
}

void JsonWriter::null() {
    item();
    out_ += "null";
}

void JsonWriter::value(double v) {
    // null() calls item() itself, so this test comes before item(); the other order could write a
    // second comma.
    if (!std::isfinite(v)) return null();
    item();
    char text[40];
#if defined(__cpp_lib_to_chars)
    // to_chars writes no terminating zero; result.ptr marks the end of the text.
    const auto result = std::to_chars(text, text + sizeof text, v);
    out_.append(text, result.ptr);
#else
    const int n = std::snprintf(text, sizeof text, "%.17g", v);
    out_.append(text, static_cast<std::size_t>(n));
#endif
}

void JsonWriter::value(int v) { value(static_cast<long long>(v)); }

void JsonWriter::value(long long v) {
    item();
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, v);
    out_.append(text, result.ptr);
}

void JsonWriter::value(bool v) {
    item();
    out_ += v ? "true" : "false";
}

void JsonWriter::stored(float v) {
    if (!std::isfinite(v)) return null();
    item();
    append_shortest_text(out_, v);
}

void JsonWriter::value(std::string_view s) {
    item();
    out_ += '"';
    static constexpr char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += static_cast<char>(c);
        } else if (c < 0x20) {
            switch (c) {
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                case '\b': out_ += "\\b"; break;
                case '\f': out_ += "\\f"; break;
                default: out_ += "\\u00"; out_ += hex[c >> 4]; out_ += hex[c & 15]; break;
            }
        } else if (c < 0x80) {
            out_ += static_cast<char>(c);
        } else if (const std::size_t n = utf8_length(s, i)) {
            out_.append(s.substr(i, n));
            // The loop's own ++i steps over the last byte of the sequence.
            i += n - 1;
        } else {
            // Just one byte is consumed here, so a three-byte sequence cut off after two bytes
            // gives two replacement characters.
            out_ += "\xEF\xBF\xBD";  // U+FFFD
        }
    }
    out_ += '"';
}

void JsonWriter::value(const std::vector<double>& v, bool empty_is_null) {
    if (v.empty() && empty_is_null) return null();
    begin_list();
    for (double x : v) value(x);
    end_list();
}

void JsonWriter::value(const std::vector<int>& v) {
    begin_list();
    for (int x : v) value(x);
    end_list();
}

}  // namespace knifeedge
