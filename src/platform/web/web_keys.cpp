// The browser's key names into key texts, as the window does it for its
// keyboard: Enter, Backspace, Escape and Tab as their control characters,
// the cursor block and the function keys as scan codes, every other single
// character through code page 437.
#include "platform/web/web_keys.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/keys/key_texts.h"
#include "screen/cp437.h"

namespace knifeedge {

namespace {

std::optional<std::string> named_key(std::string_view name) {
    using key_texts::Scan;
    static const std::array<std::pair<std::string_view, std::string>, 14> keys = {{
        {"Enter", std::string(key_texts::enter)},
        {"Backspace", std::string(key_texts::backspace)},
        {"Escape", std::string(key_texts::escape)},
        {"Tab", std::string(key_texts::tab)},
        {"ArrowUp", key_texts::extended(Scan::up)},
        {"ArrowDown", key_texts::extended(Scan::down)},
        {"ArrowLeft", key_texts::extended(Scan::left)},
        {"ArrowRight", key_texts::extended(Scan::right)},
        {"Home", key_texts::extended(Scan::home)},
        {"End", key_texts::extended(Scan::end)},
        {"Insert", key_texts::extended(Scan::insert)},
        {"Delete", key_texts::extended(Scan::del)},
        {"PageUp", key_texts::extended(Scan::page_up)},
        {"PageDown", key_texts::extended(Scan::page_down)},
    }};
    for (const auto& [n, text] : keys)
        if (n == name) return text;
    for (int n = 1; n <= 12; ++n)
        if (name == "F" + std::to_string(n)) return key_texts::function_key(n);
    return std::nullopt;
}

// The one code point of `s`, if `s` is exactly one well-formed UTF-8
// character.
std::optional<char32_t> single_code_point(std::string_view s) {
    if (s.empty()) return std::nullopt;
    std::size_t pos = 0;
    const auto cp = next_utf8(s, pos);
    if (pos != s.size()) return std::nullopt;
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
