// Naming, finding and writing session files.
#include "platform/files/session_files.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <system_error>
#include <utility>

namespace knifeedge {

namespace {

// How many runs may start in one second before the next one goes unkept.
constexpr int max_runs_per_second = 100;

// The start time and the run number of a session file's name.
std::optional<std::pair<std::string, int>> parse_session_name(const std::string& name) {
    // Built once, on the first call. The whole name must match; the digits are checked for shape
    // only, so a month 99 passes. The run number is optional and has one to three digits.
    static const std::regex pattern(R"(^([0-9]{4}-[0-9]{2}-[0-9]{2}_[0-9]{6})(?:-([0-9]{1,3}))?\.keys$)");
    std::smatch m;
    if (!std::regex_match(name, m, pattern)) return std::nullopt;
    // A name without a number counts as run 1, the form session_file_name gives the first run.
    // Three digits at most keep stoi in range.
    return std::pair{m[1].str(), m[2].matched ? std::stoi(m[2].str()) : 1};
}

}  // namespace

std::optional<std::filesystem::path> sessions_dir(std::string& error) {
    auto data = user_data_dir(error);
    if (!data) return std::nullopt;
    return *data / "sessions";
}

std::string session_file_name(const std::tm& start, int n) {
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give 2026-12. The zero padding
    // makes the order of the text the order of time.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d_%02d%02d%02d", start.tm_year + 1900, start.tm_mon + 1,
                  start.tm_mday, start.tm_hour, start.tm_min, start.tm_sec);
    std::string name = text;
    if (n > 1) name += "-" + std::to_string(n);
    return name + ".keys";
}

std::vector<std::filesystem::path> session_files_newest_first(const std::filesystem::path& dir, std::string& error) {
    std::vector<std::pair<std::pair<std::string, int>, std::filesystem::path>> found;
    std::error_code ec;
    // A failed increment sets ec, which ends the loop and is judged after it.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const auto key = parse_session_name(it->path().filename().string());
        if (!key) continue;
        // Kept apart from ec, so that one entry that cannot be examined is skipped and does not
        // end the listing.
        std::error_code size_ec;
        if (!it->is_regular_file(size_ec) || it->file_size(size_ec) == 0 || size_ec) continue;
        found.emplace_back(*key, it->path());
    }
    error.clear();
    // A folder not made yet holds no session; one that cannot be read is
    // a failure, not an empty folder.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        error = dir.string() + ": " + ec.message();
        return {};
    }
    // Pairs compare by start time, then by run number as an int: run 10 comes before run 2 of the
    // same second, which text order would reverse.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::filesystem::path> files;
    for (auto& entry : found) files.push_back(std::move(entry.second));
    return files;
}

std::string session_start_text(const std::string& file_name) {
    const auto key = parse_session_name(file_name);
    if (!key) return {};
    const std::string& t = key->first;  // YYYY-MM-DD_HHMMSS
    return t.substr(0, 10) + " " + t.substr(11, 2) + ":" + t.substr(13, 2) + ":" + t.substr(15, 2);
}

SessionFile SessionFile::at_path(std::filesystem::path path, std::ostream& warnings) {
    SessionFile f;
    f.where_ = Where::path;
    f.path_ = std::move(path);
    // Only the address is kept, so the stream must outlive this object.
    f.warnings_ = &warnings;
    return f;
}

SessionFile SessionFile::in_sessions_dir(const std::tm& start, std::ostream& warnings) {
    SessionFile f;
    f.where_ = Where::sessions_dir;
    f.start_ = start;
    f.warnings_ = &warnings;
    return f;
}

bool SessionFile::open() {
    std::string error;
    if (where_ == Where::path) {
        file_ = AppendFile::create_new(path_, error, NewFile::named_by_user);
    } else {
        auto dir = sessions_dir(error);
        if (dir && make_private_dirs(*dir, error)) {
            for (int n = 1; n <= max_runs_per_second && !file_; ++n) {
                const auto candidate = *dir / session_file_name(start_, n);
                file_ = AppendFile::create_new(candidate, error);
                // symlink_status does not follow links, so a dangling link counts as a taken name
                // too. When nothing stands at the name, the failure has another cause, which the
                // next number would meet as well.
                std::error_code ec;
                // Another run's file of the same second: the next name.
                if (!file_ && !std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) break;
            }
        }
    }
    if (!file_) {
        *warnings_ << "knifeedge: the session is not kept: " << error << '\n';
        return false;
    }
    made_path_ = file_->path();
    return true;
}

void SessionFile::record(std::string_view text) {
    // This also keeps a default-made object from reaching open(), where its null warnings_ would
    // be used.
    if (where_ == Where::nowhere || failed_) return;
    if (!file_ && !open()) {
        failed_ = true;
        return;
    }
    std::string error;
    if (!file_->append(text, error)) {
        *warnings_ << "knifeedge: the rest of the session is not kept: " << error << '\n';
        failed_ = true;
        // Closes the file now. made_path_ stays set, so path() still names the file with the keys
        // kept so far.
        file_.reset();
    }
}

}  // namespace knifeedge
