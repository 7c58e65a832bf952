// Session files: the keys of every run in the window, kept in the sessions
// folder of the user's data folder, one file per run named by the time the
// run started (2026-12-31_142501.keys; a second run in the same second
// gets 2026-12-31_142501-2.keys).  A file is made when the run takes its
// first key, exclusively, so that a file another run still writes is never
// touched; every key is appended to it with one write.  A file that cannot
// be made or written costs one line on the warning stream, never the run.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/user_files.h"

namespace knifeedge {

// The data folder's sessions/ folder; nullopt and a reason when there is
// no data folder.
std::optional<std::filesystem::path> sessions_dir(std::string& error);

// The name of a run's file: its start time, local, to the second; `n` > 1
// for the n-th run that started in that second.
std::string session_file_name(const std::tm& start, int n = 1);

// The non-empty session files of `dir` (by their names), the run that
// started last first; none for a folder that does not exist yet.  Empty
// and a one-line reason naming `dir` when it cannot be read (it is no
// folder, say).
std::vector<std::filesystem::path> session_files_newest_first(const std::filesystem::path& dir, std::string& error);

// A session file's start time from its name, "2026-12-31 14:25:01"; empty
// for a name that is not a session file's.
std::string session_start_text(const std::string& file_name);

class SessionFile {
public:
    // Keeps nothing.
    SessionFile() = default;
    // Keeps the keys in `path`, which must not exist yet (a file the user
    // names: it is made by the umask).
    static SessionFile at_path(std::filesystem::path path, std::ostream& warnings);
    // Keeps the keys in a new file of the sessions folder, named by `start`;
    // the folder is made (0700) when the first key comes.
    static SessionFile in_sessions_dir(const std::tm& start, std::ostream& warnings);

    // Appends one record; the first one makes the file.  After a failure
    // (said once) the rest of the run is not kept.
    void record(std::string_view text);

    // The file the keys go to, once it has been made.
    const std::optional<std::filesystem::path>& path() const { return made_path_; }
    // Whether the file is one the user named (--session).
    bool named_by_user() const { return where_ == Where::path; }

private:
    bool open();

    enum class Where { nowhere, path, sessions_dir } where_ = Where::nowhere;
    std::filesystem::path path_;
    std::tm start_{};
    std::ostream* warnings_ = nullptr;
    std::optional<AppendFile> file_;
    std::optional<std::filesystem::path> made_path_;
    bool failed_ = false;
};

}  // namespace knifeedge
