// Writes keys as key-file text, one key at a time, so that a session can be
// kept as it is typed.
#include "platform/keys/key_script_writer.h"

#include "platform/keys/key_texts.h"
#include "screen/cp437.h"

namespace knifeedge {

namespace {

std::string text_of_key(std::string_view key) {
    if (key == key_texts::enter) return "\n";
    if (auto name = key_name(key)) return "<" + std::string(*name) + ">";
    // Named keys are done; what is left must be one character.
    if (key.size() != 1 || key[0] == '\0') return {};
    return utf8_from_cp437(key);
}

}  // namespace

std::string key_file_text(std::string_view key, bool ahead) {
    std::string text = text_of_key(key);
    if (text.empty() || !ahead) return text;
    return "<ahead>" + text;
}

std::string fixed_source_record() { return "<" + std::string(fixed_source_name) + ">"; }

std::string key_script_text(const ScriptItems& items) {
    std::string out = items.fixed_source() ? fixed_source_record() : std::string();
    for (const ScriptItem item : items)
        out += item.kind == ScriptItem::Kind::shot ? std::string("<shot>") : key_file_text(item.key, item.ahead);
    return out;
}

}  // namespace knifeedge
