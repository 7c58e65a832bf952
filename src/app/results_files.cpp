// A reduced run in, a CSV block out to every results file of the session;
// the test number counts the session's reductions from 1, the time is the
// machine's local time of the reduction.
#include "app/results_files.h"

#include <cstdio>
#include <string>

#include "platform/files/user_files.h"
#include "presentation/results_csv.h"

namespace knifeedge {

// Keeps a session's results files: finds their names, copies earlier blocks and appends a block
// for each new test. results_listener ties the parts together: its callback opens the file beside
// the session once that has a path, and only then calls record, so the run that triggers the
// opening is written there too. ResultsFiles holds the test counter and the open files, and a file
// enters the list only when add has fully succeeded.
std::filesystem::path results_file_beside(const std::filesystem::path& session_path) {
    std::filesystem::path results = session_path;
    results.replace_extension(".csv");
    return results;
}

std::string iso8601_local_time(std::time_t when) {
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return {};
    char text[40];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local) == 0) return {};
    const long offset_min = local.tm_gmtoff / 60;
    // The sign is split off because / and % would both carry it: -210 minutes becomes '-', 210 /
    // 60 = 3 and 210 % 60 = 30, printed as "-03:30".
    const long size_min = offset_min < 0 ? -offset_min : offset_min;
    char offset[48];
    std::snprintf(offset, sizeof offset, "%c%02ld:%02ld", offset_min < 0 ? '-' : '+', size_min / 60, size_min % 60);
    return std::string(text) + offset;
}

std::string results_blocks_of(const std::filesystem::path& path, LightSource source) {
    constexpr std::size_t max_results_bytes = std::size_t{64} << 20;
    bool larger = false;
    std::string error;
    std::optional<std::string> text = read_regular_file(path, max_results_bytes, larger, error);
    const std::string_view header = results_csv_header(source == LightSource::fixed);
    if (!text || larger || text->compare(0, header.size(), header) != 0) return {};
    // Only whole rows: a row cut off by a killed program ends the copy.
    const std::size_t end = text->rfind("\r\n");
    // Nothing is returned when the last row end belongs to the header itself. With a 50-byte
    // header, a row end at 48 gives no blocks, while one at 98 gives bytes 50 to 99.
    if (end == std::string::npos || end + 2 <= header.size()) return {};
    return text->substr(header.size(), end + 2 - header.size());
}

void ResultsFiles::add(const std::filesystem::path& path, int first_test, NewFile made_for,
                       const std::string& earlier_blocks) {
    std::string error;
    const bool fixed = source_ == LightSource::fixed;
    std::optional<ResultsLog> file =
        ResultsLog::open(path, results_csv_header(fixed), error, made_for, results_csv_header(!fixed));
    if (file && fixed && file->other_header()) {
        err_ << "knifeedge: cannot keep the results in " << path.string()
             << ": its rows have no source column, and a fixed-source session's results go only to a file that has "
                "one; it is left as it is\n";
        return;
    }
    if (!file || (!earlier_blocks.empty() && !file->append(earlier_blocks, error))) {
        err_ << "knifeedge: cannot keep the results in " << error << '\n';
        return;
    }
    // For a moving-source session the other header is the one with the source column. This is read
    // before the log is moved from in the next line.
    const bool with_source = fixed || file->other_header();
    files_.push_back({std::move(*file), first_test, with_source});
}

void ResultsFiles::record(const Run& run) {
    // A repeat leaves before the counter moves, so it uses up no test number.
    if (repeats_.is_repeat(run)) return;
    ++tests_;
    if (files_.empty()) return;
    const std::string time = iso8601_local_time(std::time(nullptr));
    // Each form of the block is made at most once, when a file first asks for it, and all files
    // get the same number and time.
    std::optional<std::string> block, block_with_source;
    for (auto file = files_.begin(); file != files_.end();) {
        std::optional<std::string>& made = file->with_source ? block_with_source : block;
        if (!made) made = results_csv_block(run, tests_, time, file->with_source);
        std::string error;
        // A file whose first test is still to come stays in the list unwritten: with first_test 4,
        // tests 1 to 3 pass it by.
        if (tests_ < file->first_test || file->log.append(*made, error)) {
            ++file;
        } else {
            err_ << "knifeedge: no more results are written to " << error << '\n';
            file = files_.erase(file);
        }
    }
}

ReductionListener results_listener(ResultsFiles& results, const std::optional<std::filesystem::path>& log_file,
                                   int replayed_tests, const SessionFile& session,
                                   const std::optional<std::filesystem::path>& earlier_results) {
    if (log_file) results.add(*log_file, replayed_tests + 1, NewFile::named_by_user);
    // The earlier blocks stand for the replayed tests only when there are
    // some; a session whose results were not kept gets them anew.
    std::string earlier = earlier_results ? results_blocks_of(*earlier_results, results.source()) : std::string();
    // Results and session are held by reference and must outlive the listener; the earlier blocks
    // are its own.
    return [&results, &session, replayed_tests, earlier = std::move(earlier),
            beside_opened = false](const Run& run) mutable {
        if (!beside_opened && session.path()) {
            const NewFile made_for = session.named_by_user() ? NewFile::named_by_user : NewFile::private_data;
            results.add(results_file_beside(*session.path()), earlier.empty() ? 1 : replayed_tests + 1, made_for,
                        earlier);
            // Set even if add failed, so the file is tried, and warned about, once.
            beside_opened = true;
        }
        results.record(run);
    };
}

}  // namespace knifeedge
