// What makes two stored tests the same mirror, the same set or the same test,
// and the stored time as a number to sort by.
#include "analysis/test_record.h"

#include <charconv>

namespace knifeedge::analysis {
namespace {

// Compares stored runs and turns a stored time into seconds since 1970 UTC. The comparisons nest:
// same_test ends in same_readings, which starts with same_mirror, and numbers go through
// same_bits, with zones counted from 1. utc_seconds checks the separators at their fixed places
// before whole reads the numbers between them; whole succeeds only when the parse uses up the full
// width asked for.
bool whole(const std::string& s, std::size_t at, std::size_t digits, int& value) {
    if (at + digits > s.size()) return false;
    const auto [end, error] = std::from_chars(s.data() + at, s.data() + at + digits, value);
    return error == std::errc{} && end == s.data() + at + digits;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long days_from_civil(int y, int m, int d) {
    // January and February count to the year before, which puts the leap day at the end of the
    // counted year.
    y -= m <= 2;
    // Division truncates toward zero, so y - 399 makes a negative year round down.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 becomes year 1969, era 4, year 369 of it, day 306: 584388 + 135080 - 719468 = 0.
    return era * 146097LL + doe - 719468;
}

}  // namespace

bool same_mirror(const Run& a, const Run& b) {
    if (!same_bits(a.mirror.diameter, b.mirror.diameter) || !same_bits(a.mirror.focal_length, b.mirror.focal_length) ||
        !same_bits(a.mirror.conic_constant, b.mirror.conic_constant) ||
        !same_bits(a.mirror.zone_count, b.mirror.zone_count))
        return false;
    // Taken from a alone, after the zone counts were found equal.
    const int n = zones_of(a);
    for (int i = 1; i <= n; ++i) {
        if (!same_bits(a.zones.outer_radius[i], b.zones.outer_radius[i])) return false;
    }
    return true;
}

bool same_readings(const Run& a, const Run& b) {
    if (!same_mirror(a, b)) return false;
    const int n = zones_of(a);
    for (int i = 1; i <= n; ++i) {
        if (!same_bits(a.zones.reading[i], b.zones.reading[i])) return false;
    }
    return true;
}

bool same_test(const TestRecord& a, const TestRecord& b) {
    // The loops over the zones come last and run only when the other fields agree.
    return a.test == b.test && a.time == b.time &&
           same_bits(a.run.values.vertical_magnification, b.run.values.vertical_magnification) &&
           same_readings(a.run, b.run);
}

std::optional<long long> utc_seconds(const std::string& t) {
    int y, mo, d, h, mi, s;
    // The length test comes first, as it makes the fixed indexes up to 19 valid.
    if (t.size() < 20 || t[4] != '-' || t[7] != '-' || t[10] != 'T' || t[13] != ':' || t[16] != ':') return std::nullopt;
    if (!whole(t, 0, 4, y) || !whole(t, 5, 2, mo) || !whole(t, 8, 2, d) || !whole(t, 11, 2, h) ||
        !whole(t, 14, 2, mi) || !whole(t, 17, 2, s))
        return std::nullopt;
    // Second 60 is let in for a leap second and counts as the first second of the next minute.
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return std::nullopt;
    long long offset_s = 0;
    if (t.size() == 20 && t[19] == 'Z') {
    } else if (t.size() == 25 && (t[19] == '+' || t[19] == '-') && t[22] == ':') {
        int oh, om;
        if (!whole(t, 20, 2, oh) || !whole(t, 23, 2, om) || oh > 23 || om > 59) return std::nullopt;
        // Local time is ahead of UTC for "+", so the offset is subtracted below: 12:00 at +02:00
        // gives 7200 and 10:00 UTC.
        offset_s = (oh * 60LL + om) * 60 * (t[19] == '-' ? -1 : 1);
    } else {
        // Any other ending, fractional seconds included, is refused.
        return std::nullopt;
    }
    // 1970-01-02T00:30:00+01:00 is day 1, 1470 minutes, 88200 - 3600 = 84600.
    return ((days_from_civil(y, mo, d) * 24 + h) * 60 + mi) * 60LL + s - offset_s;
}

}  // namespace knifeedge::analysis
