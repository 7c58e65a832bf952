// Whether a file's bytes are a key file at all, asked before they are
// parsed: a results CSV (the file beside a session, offered by a shell's
// completion), a file with NUL bytes (a picture, a program) or one that is
// not UTF-8 text would otherwise be typed as keys, line by line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace knifeedge {

// Why `bytes` cannot be a key file, in a few words ("it is a results file
// (CSV)", "it holds NUL bytes", "it is not UTF-8 text"); nullopt for bytes
// that may be one (whose keys the parser then checks).
std::optional<std::string> not_a_key_file(std::string_view bytes);

// The one line that refuses the file `name`: "NAME: not a key file: WHY".
std::string not_a_key_file_message(std::string_view name, std::string_view why);

}  // namespace knifeedge
