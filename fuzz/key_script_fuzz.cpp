// Any bytes as a key file.  The parser either gives keys (one code page 437
// byte other than zero, or a zero byte and a scan code) or no items and one
// message "FILE:LINE:COLUMN: ..." with line and column from 1.  The keys it
// gives, written back as a key file, read as the same keys.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_keys.h"
#include "platform/keys/key_script.h"
#include "screen/cp437.h"

namespace {

using namespace knifeedge;

// A key file that types `items` again.
std::string written(const std::vector<ScriptItem>& items) {
    static const std::pair<std::string_view, char> names[] = {
        {"Enter", '\r'}, {"Esc", '\x1b'}, {"Backspace", '\x08'}, {"Tab", '\t'}, {"lt", '<'}};
    std::string text;
    for (const auto& item : items) {
        if (item.kind == ScriptItem::Kind::shot) {
            text += "<shot>";
            continue;
        }
        if (item.ahead) text += "<ahead>";
        if (item.key.size() == 2) return {};  // scan codes have names only for some keys
        bool named = false;
        for (const auto& [name, code] : names)
            if (item.key[0] == code) {
                text += "<" + std::string(name) + ">";
                named = true;
            }
        if (!named) text += utf8_from_cp437(item.key);
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto items = parse_key_script(text, "keys.txt", error);
    if (!error.empty()) {
        FUZZ_CHECK(items.empty());
        FUZZ_CHECK(error.rfind("keys.txt:", 0) == 0);
        const auto second = error.find(':', 9);
        FUZZ_CHECK(second != std::string::npos && second > 9);
        FUZZ_CHECK(std::stoi(error.substr(9, second - 9)) >= 1);
        FUZZ_CHECK(std::stoi(error.substr(second + 1)) >= 1);
        FUZZ_CHECK(error.find('\n') == std::string::npos);
        return 0;
    }
    for (const auto& item : items) {
        if (item.kind == ScriptItem::Kind::shot) continue;
        FUZZ_CHECK(item.key.size() == 1 || item.key.size() == 2);
        if (item.key.size() == 1) FUZZ_CHECK(item.key[0] != '\0');
        if (item.key.size() == 2) FUZZ_CHECK(item.key[0] == '\0');
    }
    const std::string again = written(items);
    if (again.empty() && !items.empty()) return 0;
    std::string error_again;
    const auto items_again = parse_key_script(again, "again.txt", error_again);
    FUZZ_CHECK(error_again.empty());
    FUZZ_CHECK(script_keys(items_again) == script_keys(items));
    return 0;
}
