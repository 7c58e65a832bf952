// The browser's key names into key texts, as the window does it for its
// keyboard: Enter, Backspace, Escape and Tab as their control characters,
// the cursor block and the function keys as scan codes, every other single
// character through code page 437.
#include "platform/web_keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <utility>

#include "screen/cp437.h"

namespace knifeedge {

namespace {

std::string extended(std::uint8_t scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

std::optional<std::string> named_key(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> control = {{
        {"Enter", "\r"}, {"Backspace", "\x08"}, {"Escape", "\x1b"}, {"Tab", "\t"},
    }};
    static constexpr std::array<std::pair<std::string_view, std::uint8_t>, 22> scan = {{
        {"ArrowUp", 72}, {"ArrowDown", 80}, {"ArrowLeft", 75}, {"ArrowRight", 77},
        {"Home", 71},    {"End", 79},       {"Insert", 82},    {"Delete", 83},
        {"PageUp", 73},  {"PageDown", 81},  {"F1", 59},        {"F2", 60},
        {"F3", 61},      {"F4", 62},        {"F5", 63},        {"F6", 64},
        {"F7", 65},      {"F8", 66},        {"F9", 67},        {"F10", 68},
        {"F11", 133},    {"F12", 134},
    }};
    for (const auto& [n, text] : control)
        if (n == name) return std::string(text);
    for (const auto& [n, code] : scan)
        if (n == name) return extended(code);
    return std::nullopt;
}

// The one code point of `s`, if `s` is exactly one well-formed UTF-8
// character.
std::optional<char32_t> single_code_point(std::string_view s) {
    if (s.empty()) return std::nullopt;
    const auto lead = static_cast<unsigned char>(s[0]);
    std::size_t length = 0;
    char32_t cp = 0;
    if (lead < 0x80) { length = 1; cp = lead; }
    else if (lead >= 0xC2 && lead <= 0xDF) { length = 2; cp = lead & 0x1F; }
    else if (lead >= 0xE0 && lead <= 0xEF) { length = 3; cp = lead & 0x0F; }
    else if (lead >= 0xF0 && lead <= 0xF4) { length = 4; cp = lead & 0x07; }
    else return std::nullopt;
    if (s.size() != length) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        const auto b = static_cast<unsigned char>(s[k]);
        if ((b & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    return cp;
}

}  // namespace

std::string web_key_text(std::string_view dom_key, WebModifiers modifiers) {
    const bool altgr = modifiers.ctrl && modifiers.alt;
    if ((modifiers.ctrl && !altgr) || modifiers.meta) return {};
    if (auto text = named_key(dom_key)) return altgr ? std::string{} : *text;
    const auto cp = single_code_point(dom_key);
    if (!cp) return {};
    const auto byte = cp437_from_unicode(*cp);
    // Byte 0 would read as the start of an extended key; the control
    // characters come only from the named keys above.
    if (!byte || *byte < 0x20) return {};
    return std::string(1, static_cast<char>(*byte));
}

}  // namespace knifeedge
