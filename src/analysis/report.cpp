// Tests as read, file by file, in; the report out.  In each file a block
// whose test number is not above the one before starts a new sitting, and a
// block whose readings equal the block before it in the same sitting is the
// same set shown again.  A test that stands in two files (a resumed
// session's file repeats the tests it replayed) is kept once, in the file
// that comes first by the time of its first and then of its last test: the
// session's own file before the resumed one, which ends later.
#include "analysis/report.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <set>
#include <tuple>
#include <unordered_map>

namespace knifeedge::analysis {
namespace {

struct Place {
    std::size_t file = 0;     // index of the file in reading order
    std::size_t sitting = 0;  // within the file
    std::optional<int> same_set_as;
};

std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool is_dropped(const TestRecord& t, const std::vector<DroppedSet>& dropped) {
    for (const DroppedSet& d : dropped)
        if (d.test == t.test && (d.file == t.file || d.file == base_name(t.file) || base_name(d.file) == base_name(t.file)))
            return true;
    return false;
}

// The time to sort by: seconds since 1970 when the time reads as one;
// tests without one keep their place after those before them.
long long sort_time(const TestRecord& t, long long fallback) { return t.utc_s.value_or(fallback); }

// The bits of what makes a mirror (same_mirror), as a key.
std::string mirror_key(const Run& run) {
    std::string key;
    auto put = [&](float v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(run.mirror.diameter);
    put(run.mirror.focal_length);
    put(run.mirror.conic_constant);
    put(run.mirror.zone_count);
    for (int i = 1; i <= zones_of(run); ++i) put(run.zones.outer_radius[i]);
    return key;
}

}  // namespace

void run_each(const JobRunner& run_jobs, std::size_t count, const std::function<void(std::size_t)>& job) {
    if (run_jobs) return run_jobs(count, job);
    for (std::size_t i = 0; i < count; ++i) job(i);
}

Report build_report(const std::vector<TestRecord>& tests, const std::vector<DroppedSet>& dropped,
                    const JobRunner& run_jobs) {
    // Files, in reading order, with the range of their tests.
    struct File {
        std::size_t first = 0, end = 0;
        long long first_s = 0, last_s = 0;
        std::string name;
    };
    std::vector<File> files;
    std::vector<Place> places(tests.size());
    for (std::size_t i = 0; i < tests.size(); ++i) {
        if (files.empty() || tests[i].file != tests[files.back().first].file) files.push_back({i, i, 0, 0, tests[i].file});
        files.back().end = i + 1;
    }
    long long running = std::numeric_limits<long long>::min() / 2;
    for (std::size_t f = 0; f < files.size(); ++f) {
        File& file = files[f];
        std::size_t sitting = 0;
        for (std::size_t i = file.first; i < file.end; ++i) {
            running = sort_time(tests[i], running);
            if (i == file.first) file.first_s = running;
            file.last_s = running;
            if (i > file.first && tests[i].test <= tests[i - 1].test) ++sitting;
            places[i].file = f;
            places[i].sitting = sitting;
            if (i > file.first && places[i - 1].sitting == sitting && same_readings(tests[i].run, tests[i - 1].run))
                places[i].same_set_as = places[i - 1].same_set_as.value_or(tests[i - 1].test);
        }
    }
    // Files by their first and last times, then their names; the first
    // copy of a test in that order is kept.
    std::vector<std::size_t> file_order(files.size());
    std::iota(file_order.begin(), file_order.end(), 0);
    std::stable_sort(file_order.begin(), file_order.end(), [&](std::size_t a, std::size_t b) {
        return std::tie(files[a].first_s, files[a].last_s, files[a].name) <
               std::tie(files[b].first_s, files[b].last_s, files[b].name);
    });
    std::vector<std::size_t> kept;
    std::unordered_map<std::string, std::vector<std::size_t>> by_time;  // time + test number -> kept tests
    for (std::size_t f : file_order) {
        for (std::size_t i = files[f].first; i < files[f].end; ++i) {
            auto& same_key = by_time[tests[i].time + '\n' + std::to_string(tests[i].test)];
            const bool repeated = std::any_of(same_key.begin(), same_key.end(),
                                              [&](std::size_t k) { return same_test(tests[k], tests[i]); });
            if (repeated) continue;
            same_key.push_back(i);
            kept.push_back(i);
        }
    }
    // Time order over all kept tests (a stable sort keeps the file order
    // among equal times).
    std::vector<long long> when(tests.size());
    {
        long long last = std::numeric_limits<long long>::min() / 2;
        for (std::size_t f : file_order)
            for (std::size_t i = files[f].first; i < files[f].end; ++i) when[i] = last = sort_time(tests[i], last);
    }
    std::stable_sort(kept.begin(), kept.end(), [&](std::size_t a, std::size_t b) { return when[a] < when[b]; });

    Report report;
    std::vector<std::size_t> mirror_of(tests.size());
    std::unordered_map<std::string, std::size_t> mirror_index;
    for (std::size_t i : kept) {
        const auto [it, added] = mirror_index.emplace(mirror_key(tests[i].run), report.mirrors.size());
        if (added) report.mirrors.push_back({tests[i].run, {}, {}});
        mirror_of[i] = it->second;
    }
    // A set is left out when any reduction of it is named: its own test or
    // a repeat of it at another magnification.
    std::set<std::tuple<std::size_t, std::size_t, int>> dropped_sets;
    auto set_of = [&](std::size_t i) {
        return std::make_tuple(places[i].file, places[i].sitting, places[i].same_set_as.value_or(tests[i].test));
    };
    for (std::size_t i : kept)
        if (is_dropped(tests[i], dropped)) dropped_sets.insert(set_of(i));
    auto set_dropped = [&](std::size_t i) { return dropped_sets.count(set_of(i)) > 0; };

    // Each mirror on its own: it reads what is above and writes only itself.
    run_each(run_jobs, report.mirrors.size(), [&](std::size_t m) {
        MirrorReport& mirror = report.mirrors[m];
        // Sittings of this mirror, numbered in the order they first appear.
        std::map<std::pair<std::size_t, std::size_t>, int> sitting_number;
        std::vector<std::vector<std::size_t>> sitting_tests;
        for (std::size_t i : kept) {
            if (mirror_of[i] != m) continue;
            const auto key = std::make_pair(places[i].file, places[i].sitting);
            auto [it, added] = sitting_number.emplace(key, static_cast<int>(sitting_tests.size()) + 1);
            if (added) sitting_tests.emplace_back();
            sitting_tests[it->second - 1].push_back(i);
            TestEntry entry;
            entry.record = &tests[i];
            entry.sitting = it->second;
            entry.same_set_as = places[i].same_set_as;
            entry.dropped = set_dropped(i);
            entry.profile = profile_of(tests[i].run);
            entry.figures = figures_of(tests[i].run, tests[i].surface_lambda_n, tests[i].wavefront_lambda_n);
            mirror.tests.push_back(std::move(entry));
        }
        for (std::size_t s = 0; s < sitting_tests.size(); ++s) {
            SittingEntry sitting;
            sitting.sitting = static_cast<int>(s) + 1;
            std::vector<const Run*> sets;
            // The last reduction of a set that is averaged (a repeat of it at
            // another magnification included): the average takes its
            // magnification, whatever dropped set follows it.
            const Run* last_set = nullptr;
            const TestRecord* first_set = nullptr;  // the one set's record, when there is one
            for (std::size_t i : sitting_tests[s]) {
                if (places[i].same_set_as) {
                    if (std::find(sitting.sets.begin(), sitting.sets.end(), *places[i].same_set_as) != sitting.sets.end())
                        last_set = &tests[i].run;
                    continue;
                }
                if (set_dropped(i)) {
                    sitting.dropped.push_back(tests[i].test);
                    continue;
                }
                if (!first_set) first_set = &tests[i];
                sitting.sets.push_back(tests[i].test);
                sets.push_back(&tests[i].run);
                last_set = &tests[i].run;
            }
            const TestRecord& last = tests[sitting_tests[s].back()];
            sitting.file = last.file;
            sitting.time = last.time;
            sitting.utc_s = last.utc_s;
            if (sets.empty()) continue;
            if (sets.size() == 1) {
                sitting.run = *sets.front();
                const int n = zones_of(sitting.run);
                for (int z = 1; z <= n; ++z) sitting.mean_mm.push_back(sitting.run.zones.reading[z]);
                sitting.figures = figures_of(sitting.run, first_set->surface_lambda_n, first_set->wavefront_lambda_n);
            } else {
                AveragedSet average = average_sets(sets, *last_set);
                sitting.mean_mm = std::move(average.mean_mm);
                sitting.sd_mm = std::move(average.sd_mm);
                sitting.se_mm = std::move(average.se_mm);
                sitting.height_se_waves = std::move(average.height_se_waves);
                sitting.run = average.run;
                sitting.figures = average.figures;
                sitting.errors = average.errors;
                for (const ZoneFlag& flag : outliers(sets)) sitting.flagged.push_back({sitting.sets[flag.set], flag.zone});
            }
            sitting.profile = profile_of(sitting.run);
            mirror.sittings.push_back(std::move(sitting));
        }
    });
    return report;
}

}  // namespace knifeedge::analysis
