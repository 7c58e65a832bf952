// Opening the run's session file and reading back a session to resume.  To
// find out whether a stored session ended by the user's choice, it is first
// replayed without a window (session_progress), which takes a few
// milliseconds: when the dialogue returned, the last key it took was the
// one that ended it.  The same replay counts the session's tests.
#include "app/session_setup.h"

#include <ctime>

#include "app/session_progress.h"
#include "platform/files/user_files.h"
#include "platform/keys/session_work.h"

namespace knifeedge {

namespace {

std::tm local_now() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// "FILE:1:1: what" for a file that cannot be read at all.
std::string read_failure(const std::string& path, const std::string& error) {
    std::string what = error;
    if (what.rfind(path + ": ", 0) == 0) what.erase(0, path.size() + 2);
    return path + ":1:1: cannot read the session file: " + what;
}

}  // namespace

SessionFile session_file_for(bool off, const std::optional<std::string>& file, bool keep_by_default,
                             std::ostream& warnings) {
    if (off) return {};
    if (file) return SessionFile::at_path(*file, warnings);
    if (keep_by_default) return SessionFile::in_sessions_dir(local_now(), warnings);
    return {};
}

std::optional<ScriptItems> read_session_file(const std::string& path, std::string& error) {
    bool truncated = false;
    const auto text = read_regular_file(path, max_key_file_bytes, truncated, error);
    if (!text) {
        error = read_failure(path, error);
        return std::nullopt;
    }
    if (truncated) {
        error = path + ":1:1: the session file is larger than 1 MiB";
        return std::nullopt;
    }
    return key_file_items(*text, path, error);
}

std::optional<ResumedSession> session_to_resume(const std::optional<std::string>& file, std::ostream& err) {
    std::string error;
    std::optional<ScriptItems> items;
    std::string path;
    if (file) {
        path = *file;
        items = read_session_file(path, error);
        if (!items) {
            err << "knifeedge: " << error << '\n';
            return std::nullopt;
        }
    } else {
        // The newest session that holds work; files that cannot be taken
        // up, and runs that only looked, are passed over.
        auto dir = sessions_dir(error);
        if (!dir) {
            err << "knifeedge: " << error << '\n';
            return std::nullopt;
        }
        const auto candidates = session_files_newest_first(*dir, error);
        if (!error.empty()) {
            err << "knifeedge: " << error << '\n';
            return std::nullopt;
        }
        for (const auto& candidate : candidates) {
            std::string refused;
            items = read_session_file(candidate.string(), refused);
            if (items && holds_work(*items)) {
                path = candidate.string();
                break;
            }
            items.reset();
        }
        if (!items) {
            err << "knifeedge: " << dir->string() << ": no kept session holds work to resume\n";
            return std::nullopt;
        }
    }
    items->remove_shots();
    const SessionProgress progress = session_progress(*items);
    if (!file) err << "knifeedge: resuming " << path << ": " << progress.where << '\n';
    if (progress.ended && progress.keys_taken > 0) items->keep_first(progress.keys_taken - 1);
    return ResumedSession{std::move(*items), progress.tests, path};
}

}  // namespace knifeedge
