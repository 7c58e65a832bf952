// The program's side of kept sessions: which file a run keeps its keys in
// (--no-session, --session FILE, or a new file of the sessions folder) and
// the keys of a session to take up again (--resume [FILE]).
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/files/session_files.h"
#include "platform/keys/key_script.h"

namespace knifeedge {

// Where a run keeps its keys: nowhere with `off`, in `file` when given,
// else in the sessions folder when `keep_by_default` (the window).
SessionFile session_file_for(bool off, const std::optional<std::string>& file, bool keep_by_default,
                             std::ostream& warnings);

// The keys of the session file at `path`, or nullopt and the one line that
// refuses it in `error`: it cannot be read, is larger than a key file may
// be, is not a key file at all (a results CSV, NUL bytes, not UTF-8), or
// does not parse ("FILE:LINE:COLUMN: ...").
std::optional<ScriptItems> read_session_file(const std::string& path, std::string& error);

// A session to take up again: its keys, how many reductions the dialogue
// makes while it replays them, and the file they come from.
struct ResumedSession {
    ScriptItems keys;
    int reductions = 0;
    std::filesystem::path file;
};

// The session to replay for --resume: that of `file`, or of the newest
// session file that holds work when there is none (said in one line on
// `err`: the file and how far it got).  A session that the user ended
// (menu choice 5) loses the key that ended it, so that it resumes at the
// main menu.  nullopt after a one-line message on `err`.
std::optional<ResumedSession> session_to_resume(const std::optional<std::string>& file, std::ostream& err);

}  // namespace knifeedge
