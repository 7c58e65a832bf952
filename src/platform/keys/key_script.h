// Key files: the keys of a session, in order, as UTF-8 text.  Every character
// is the key that types it and a line break is Enter; names in angle brackets
// stand for keys that type no character (<Esc>, <F1>, <lt> for "<", ...).
// <shot> asks for a dump of the screen the next time the program waits for a
// key; <ahead> makes the key after it typed before the program asks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace knifeedge {

struct ScriptItem {
    enum class Kind { key, shot };
    Kind kind = Kind::key;
    std::string key;     // for a key: the text poll_key returns for it
    bool ahead = false;  // for a key: waiting before the program asks
    friend bool operator==(const ScriptItem&, const ScriptItem&) = default;
};

// The items of a key file, or an empty list and a one-line message
// "FILE:LINE:COLUMN: ..." in `error` (line and column count characters
// from 1).
std::vector<ScriptItem> parse_key_script(std::string_view text, std::string_view file_name, std::string& error);

// Only the keys, in order, as poll_key texts.
std::vector<std::string> script_keys(const std::vector<ScriptItem>& items);

// The name a key file writes in angle brackets for the key text `key`
// ("Esc" for "\x1b", "lt" for "<", "F1", ...); nullopt for a key that has
// no name.
std::optional<std::string_view> key_name(std::string_view key);

}  // namespace knifeedge
