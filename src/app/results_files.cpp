// A reduced run in, a CSV block out to every results file of the session;
// the test number counts the session's reductions from 1, the time is the
// machine's local time of the reduction.
#include "app/results_files.h"

#include <cstdio>
#include <string>

#include "presentation/results_csv.h"

namespace knifeedge {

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
    const long size_min = offset_min < 0 ? -offset_min : offset_min;
    char offset[48];
    std::snprintf(offset, sizeof offset, "%c%02ld:%02ld", offset_min < 0 ? '-' : '+', size_min / 60, size_min % 60);
    return std::string(text) + offset;
}

void ResultsFiles::add(const std::filesystem::path& path, int first_test) {
    std::string error;
    std::optional<ResultsLog> file = ResultsLog::open(path, results_csv_header(), error);
    if (!file) {
        err_ << "knifeedge: cannot keep the results in " << error << '\n';
        return;
    }
    files_.push_back({std::move(*file), first_test});
}

void ResultsFiles::record(const Run& run) {
    ++tests_;
    if (files_.empty()) return;
    const std::string block = results_csv_block(run, tests_, iso8601_local_time(std::time(nullptr)));
    for (auto file = files_.begin(); file != files_.end();) {
        std::string error;
        if (tests_ < file->first_test || file->log.append(block, error)) {
            ++file;
        } else {
            err_ << "knifeedge: no more results are written to " << error << '\n';
            file = files_.erase(file);
        }
    }
}

ReductionListener results_listener(ResultsFiles& results, const std::optional<std::filesystem::path>& log_file,
                                   int replayed_tests, const SessionFile& session) {
    if (log_file) results.add(*log_file, replayed_tests + 1);
    return [&results, &session, beside_opened = false](const Run& run) mutable {
        if (!beside_opened && session.path()) {
            results.add(results_file_beside(*session.path()));
            beside_opened = true;
        }
        results.record(run);
    };
}

}  // namespace knifeedge
