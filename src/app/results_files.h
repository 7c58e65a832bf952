// Where the results of a session go: every reduction becomes one block of
// CSV rows with the next test number and the local time, appended to each
// results file of the session (the mirror's log of --log, the file beside
// the session's key file).  A file that cannot be opened or written costs
// one line on the error stream and is left out from then on; the session
// goes on.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "platform/files/results_log.h"
#include "reduction/run_record.h"

namespace knifeedge {

// The results file beside a session file: the same name, ".csv" for its
// extension ("2026-12-31T08-15-58.keys" gives "2026-12-31T08-15-58.csv").
std::filesystem::path results_file_beside(const std::filesystem::path& session_path);

// `when` as ISO 8601 local time with the offset from UTC,
// "2026-12-31T09:15:58+01:00".
std::string iso8601_local_time(std::time_t when);

class ResultsFiles {
public:
    explicit ResultsFiles(std::ostream& err) : err_(err) {}

    // Opens `path` for the session's results now; a warning if it cannot.
    void add(const std::filesystem::path& path);

    // The next test: its block goes to every file still open.
    void record(const Run& run);

    bool empty() const { return files_.empty(); }

private:
    std::ostream& err_;
    std::vector<ResultsLog> files_;
    int tests_ = 0;
};

// Opens the session's results files into `results`: the mirror's log (the
// file of --log) and the file beside the session file, each when given.
// The listener that records every reduction into them; an empty one when
// none could be opened.
ReductionListener open_results_files(ResultsFiles& results, const std::optional<std::filesystem::path>& log_file,
                                     const std::optional<std::filesystem::path>& session_file);

}  // namespace knifeedge
