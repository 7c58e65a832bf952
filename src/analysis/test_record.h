// One test as a results file holds it: where it stands, its number and time
// in its session, and the run record rebuilt from the stored values of its
// block, with the curve's two lambda/n figures when the profile closed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "reduction/run_record.h"

namespace knifeedge::analysis {

struct TestRecord {
    std::string file;
    std::size_t line = 0;  // the block's first row, counted from 1 with the header
    int test = 0;
    std::string time;                    // as written
    std::optional<long long> utc_s;      // the time as seconds since 1970 UTC, when it reads as one
    Run run;                             // mirror, zone table, magnification, correction
    std::optional<float> surface_lambda_n, wavefront_lambda_n;
};

// The zones a loop over the run's zones passes: 1 .. this (zone_count, a
// whole number, at most the table's rows; 0 for a count below 1 or a NaN).
inline int zones_of(const Run& run) {
    const float bound = zone_loop_bound(run.mirror.zone_count);
    return bound >= 1 ? static_cast<int>(bound) : 0;
}

// The same stored float bit for bit (so -0 is not 0, and a NaN is itself).
inline bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The tests of one mirror share these stored values bit for bit.
bool same_mirror(const Run& a, const Run& b);

// Same mirror and the same readings, bit for bit.
bool same_readings(const Run& a, const Run& b);

// Same test: time, test number, mirror, magnification and readings.
bool same_test(const TestRecord& a, const TestRecord& b);

// "2026-03-01T21:07:45+01:00" (or "...Z") as seconds since 1970 UTC.
std::optional<long long> utc_seconds(const std::string& iso_time);

}  // namespace knifeedge::analysis
