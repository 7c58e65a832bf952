// The figuring report of every mirror in a set of results files: the tests
// grouped by mirror, each with its figures, its sitting and whether it
// repeats the set before it; each sitting's sets, their average and their
// outliers; all in time order (the history).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "analysis/averaged_set.h"
#include "analysis/profile_figures.h"
#include "analysis/test_record.h"

namespace knifeedge::analysis {

struct TestEntry {
    const TestRecord* record = nullptr;
    int sitting = 0;                 // from 1 within its mirror
    std::optional<int> same_set_as;  // the test number of the set it repeats
    bool dropped = false;            // left out of its sitting's average
    Profile profile;
    Figures figures;
};

struct SittingFlag {
    int test = 0;
    int zone = 0;
};

struct SittingEntry {
    int sitting = 0;
    std::string file;
    std::string time;  // of its last test
    std::optional<long long> utc_s;
    std::vector<int> sets;     // test numbers, repeats and dropped sets left out
    std::vector<int> dropped;  // test numbers left out by the user
    std::vector<double> mean_mm, sd_mm, se_mm, height_se_waves;  // sd, se and band empty with one set
    std::vector<SittingFlag> flagged;
    Run run;  // the averaged set reduced (the one set's own run with one)
    Profile profile;
    Figures figures;
    FigureErrors errors;  // all empty with one set
};

struct MirrorReport {
    Run mirror;  // a run of the mirror: diameter, focal length, conic, radii
    std::vector<TestEntry> tests;        // in time order
    std::vector<SittingEntry> sittings;  // in time order; sittings without a set left out
};

struct Report {
    std::vector<MirrorReport> mirrors;  // in the order each first appears in time
};

// A set the user leaves out of its sitting's average: the test `test` of the
// file named `file` (as given, or by its name without the folder); a test
// that repeats a set at another magnification names that set.
struct DroppedSet {
    std::string file;
    int test = 0;
};

// Runs job(0) .. job(count - 1), in any order, at once where it can, and
// returns when all have ended.  The caller's own: this library starts no
// thread.  Empty: the jobs run one after the other.
using JobRunner = std::function<void(std::size_t count, const std::function<void(std::size_t)>& job)>;

// `tests` as the files were read, file after file, each file's blocks in
// their order.  The report points into `tests`, which must outlive it.
// Each mirror's figures are one job of `run_jobs`.
Report build_report(const std::vector<TestRecord>& tests, const std::vector<DroppedSet>& dropped = {},
                    const JobRunner& run_jobs = {});

// `run_jobs`, or one job after the other when it is empty.
void run_each(const JobRunner& run_jobs, std::size_t count, const std::function<void(std::size_t)>& job);

}  // namespace knifeedge::analysis
