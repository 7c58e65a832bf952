// Key files: the keys of a session, in order, as UTF-8 text.  Every character
// is the key that types it and a line break is Enter; names in angle brackets,
// in any case, stand for keys that type no character (<Esc>, <F1>, <lt> for
// "<"; key_names lists them all).  <shot> asks for a dump of the screen the
// next time the program waits for a key; <ahead> makes the key after it
// typed before the program asks.  <FixedSource>, only before the first key,
// says that the session's readings come from a fixed-source tester (an item
// of no key: ScriptItems::fixed_source).  A key file is read in bounded memory: one
// larger than max_key_file_bytes is refused, as is anything but a regular
// file (a folder, a FIFO, a device), and its items are held packed
// (ScriptItems).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/script_items.h"

namespace knifeedge {

// The items of a key file, or an empty list and a one-line message
// "FILE:LINE:COLUMN: ..." in `error` (line and column count characters
// from 1).
ScriptItems parse_key_script(std::string_view text, std::string_view file_name, std::string& error);

// The items of a key file's whole text, or nullopt and a one-line message
// in `error`: "FILE: not a key file: ..." for text that is no key file at
// all (a results CSV, NUL bytes, not UTF-8), else parse_key_script's.
std::optional<ScriptItems> key_file_items(std::string_view text, const std::string& file_name, std::string& error);

// The items of the key file at `path`, or nullopt and a one-line message
// naming the file in `error`: the file cannot be read, is no regular file,
// is larger than max_key_file_bytes, or does not parse.
std::optional<ScriptItems> read_key_file(const std::string& path, std::string& error);

inline constexpr std::size_t max_key_file_bytes = std::size_t{1} << 20;  // 1 MiB

// The name that opens the key file of a fixed-source session.
inline constexpr std::string_view fixed_source_name = "FixedSource";

// Every key name a key file may hold between angle brackets, in the case
// the help shows them: the keys first, then "shot", "ahead" and
// "FixedSource".
std::vector<std::string_view> key_names();

// Only the keys, in order, as poll_key texts.
std::vector<std::string> script_keys(const ScriptItems& items);

// The name a key file writes in angle brackets for the key text `key`
// ("Esc" for "\x1b", "lt" for "<", "F1", ...); nullopt for a key that has
// no name.
std::optional<std::string_view> key_name(std::string_view key);

}  // namespace knifeedge
