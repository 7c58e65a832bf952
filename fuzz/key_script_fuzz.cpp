// Any bytes as a key file.  The parser either gives keys (one code page 437
// byte other than zero, or a zero byte and a scan code) or no items and one
// message "FILE:LINE:COLUMN: ..." with line and column from 1.  The items it
// gives, written back as a key file, read as the same items: keys, keys
// typed ahead and shots.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_keys.h"
#include "platform/keys/key_script.h"
#include "platform/keys/key_script_writer.h"

using namespace knifeedge;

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
    // Written back as a session file holds them.
    const std::string again = key_script_text(items);
    std::string error_again;
    const auto items_again = parse_key_script(again, "again.txt", error_again);
    FUZZ_CHECK(error_again.empty());
    FUZZ_CHECK(items_again == items);
    return 0;
}
