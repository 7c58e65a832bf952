// Keys back into key-file text, the inverse of parse_key_script: what a
// session file holds.  Enter is a line break, "<" is <lt>, a key without a
// character is its <Name>, every other key the UTF-8 of the character code
// page 437 shows for it; a key typed ahead has <ahead> before it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/key_script.h"

namespace knifeedge {

// The text of one key as poll_key returned it; empty for a text that is no
// key (empty, a zero byte alone, a zero byte with a scan code that has no
// name, more than two bytes).
std::string key_file_text(std::string_view key, bool ahead);

// "<FixedSource>", the first record of a fixed-source session's file.
std::string fixed_source_record();

// The text of a whole list of items, <FixedSource> first when it is one's;
// parse_key_script gives the list back.
std::string key_script_text(const ScriptItems& items);

}  // namespace knifeedge
