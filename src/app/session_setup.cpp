// Opening the run's session file and reading back a session to resume.  To
// find out whether a stored session ended by the user's choice, it is first
// replayed without a window, which takes a few milliseconds: when the
// dialogue returned, the last key it took was the one that ended it.  The
// same replay counts the reductions the replayed keys make.
#include "app/session_setup.h"

#include <ctime>
#include <memory>
#include <sstream>

#include "dialogue/dialogue.h"
#include "platform/files/user_files.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_run_status.h"
#include "platform/keys/session_recorder.h"
#include "screen/screen.h"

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

std::optional<ResumedSession> session_to_resume(const std::optional<std::string>& file, std::ostream& err) {
    std::string error;
    std::string path;
    if (file) {
        path = *file;
    } else {
        auto dir = sessions_dir(error);
        auto newest = dir ? newest_session_file(*dir, error) : std::nullopt;
        if (!newest) {
            err << "knifeedge: " << error << '\n';
            return std::nullopt;
        }
        path = newest->string();
    }
    bool truncated = false;
    const auto text = read_regular_file(path, max_key_file_bytes, truncated, error);
    if (!text) {
        err << "knifeedge: " << read_failure(path, error) << '\n';
        return std::nullopt;
    }
    if (truncated) {
        err << "knifeedge: " << path << ":1:1: the session file is larger than 1 MiB\n";
        return std::nullopt;
    }
    auto items = parse_key_script(*text, path, error);
    if (!error.empty()) {
        err << "knifeedge: " << error << '\n';
        return std::nullopt;
    }
    items.remove_shots();

    HeadlessPlatform replay(items, std::nullopt);
    RecordingKeySource counted(replay, {});
    auto screen = std::make_unique<Screen>(replay, counted, replay);
    std::ostringstream ignored;
    int reductions = 0;
    const int status = run_to_exit_status([&] { run_dialogue(*screen, [&](const Run&) { ++reductions; }); }, ignored);
    if (status == 0 && counted.keys_taken() > 0) items.keep_first(counted.keys_taken() - 1);
    return ResumedSession{std::move(items), reductions};
}

}  // namespace knifeedge
