// The program's side of kept sessions: which file a run keeps its keys in
// (--no-session, --session FILE, or a new file of the sessions folder) and
// the keys of a session to take up again (--resume [FILE]).
#pragma once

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

// A session to take up again: its keys, and how many reductions the
// dialogue makes while it replays them.
struct ResumedSession {
    ScriptItems keys;
    int reductions = 0;
};

// The session to replay for --resume: that of `file`, or of the newest
// session file when there is none.  A session that the user ended (menu
// choice 5) loses the key that ended it, so that it resumes at the main
// menu.  nullopt after a one-line message on `err`.
std::optional<ResumedSession> session_to_resume(const std::optional<std::string>& file, std::ostream& err);

}  // namespace knifeedge
