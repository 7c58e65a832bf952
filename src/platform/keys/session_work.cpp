// Telling work from a run that only looked: the first key is the title's,
// every later key that types a character is a value being entered.
#include "platform/keys/session_work.h"

namespace knifeedge {

bool types_character(std::string_view key) {
    if (key.size() != 1) return false;
    const auto byte = static_cast<unsigned char>(key[0]);
    return byte >= 0x20 && byte != 0x7f;
}

bool holds_work(const ScriptItems& items) {
    std::size_t keys = 0;
    for (const ScriptItem& item : items) {
        if (item.kind != ScriptItem::Kind::key) continue;
        if (keys++ > 0 && types_character(item.key)) return true;
    }
    return false;
}

void WorkGate::record(std::string_view text) {
    if (open_) {
        sink_(text);
        return;
    }
    std::string error;
    for (const ScriptItem& item : parse_key_script(text, "record", error)) {
        if (item.kind != ScriptItem::Kind::key) continue;
        if (keys_++ > 0 && types_character(item.key)) open_ = true;
    }
    held_.emplace_back(text);
    if (!open_) return;
    for (const std::string& held : held_) sink_(held);
    held_.clear();
    held_.shrink_to_fit();
}

}  // namespace knifeedge
