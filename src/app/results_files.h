// Where the results of a session go: every reduction becomes one block of
// CSV rows with the next test number and the local time, appended to each
// results file of the session (the mirror's log of --log, the file beside
// the session's key file).  A reduction of the same inputs as the one just
// before (the curve left with the magnification kept) is no new test and
// makes no block.  A resumed session's file begins with the blocks of the
// session it takes up, as they stand in that session's file, times and
// all.  A file that cannot be opened or written costs one line on the error
// stream and is left out from then on; the session goes on.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue/dialogue.h"
#include "platform/files/results_log.h"
#include "platform/files/session_files.h"
#include "presentation/repeated_run.h"
#include "reduction/run_record.h"

namespace knifeedge {

// The results file beside a session file: the same name, ".csv" for its
// extension ("2026-12-31_142501.keys" gives "2026-12-31_142501.csv").
std::filesystem::path results_file_beside(const std::filesystem::path& session_path);

// `when` as ISO 8601 local time with the offset from UTC,
// "2026-12-31T09:15:58+01:00".
std::string iso8601_local_time(std::time_t when);

// The blocks of a results file after its header row, as they stand; empty
// when the file cannot be read or is no results file of a session of
// `source` (a fixed-source session's file has the source column).
std::string results_blocks_of(const std::filesystem::path& path, LightSource source = LightSource::moving);

class ResultsFiles {
public:
    // For the tests of a session whose readings come from `source`: a file
    // that a fixed-source session makes has the source column, and such a
    // session writes to no file without it; a moving-source session writes
    // the column only into a file that has it.
    explicit ResultsFiles(std::ostream& err, LightSource source = LightSource::moving)
        : err_(err), source_(source) {}

    // Opens `path` for the session's results now, for the tests from
    // `first_test` on, after `earlier_blocks` (the blocks of the tests
    // before, copied as they stand); a warning if it cannot.
    void add(const std::filesystem::path& path, int first_test = 1, NewFile made_for = NewFile::private_data,
             const std::string& earlier_blocks = {});

    // The next test: its block goes to every file still open.
    void record(const Run& run);

    LightSource source() const { return source_; }


private:
    std::ostream& err_;
    LightSource source_;
    struct File {
        ResultsLog log;
        int first_test;
        bool with_source;
    };
    std::vector<File> files_;
    RepeatFilter repeats_;
    int tests_ = 0;
};

// The listener that records every reduction of a session into `results`:
// the mirror's log (the file of --log, opened now) from the test after the
// `replayed_tests` of a resumed session on, and every test into the file
// beside the session's key file, opened at the first reduction after that
// file was made (it is made once the keys hold work).  With the results
// file of the resumed session (`earlier_results`), the file beside begins
// with its blocks, and takes the tests after the replayed ones.
ReductionListener results_listener(ResultsFiles& results, const std::optional<std::filesystem::path>& log_file,
                                   int replayed_tests, const SessionFile& session,
                                   const std::optional<std::filesystem::path>& earlier_results = std::nullopt);

}  // namespace knifeedge
