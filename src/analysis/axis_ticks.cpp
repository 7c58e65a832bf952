// A range in; the coarsest 1-2-5 step that gives at most ten ticks, the
// unit in which that step needs at most two decimals, and the labels out.
// Dates from day numbers by the civil-from-days algorithm (Howard
// Hinnant's), so that no clock or time zone of the platform is asked.
#include "analysis/axis_ticks.h"

#include <algorithm>
#include <cmath>

#include "analysis/number_text.h"

namespace knifeedge::analysis {
namespace {

struct Unit {
    const char* name;
    double per_unit;  // data units in one axis unit
};

// The decimals a step needs to be written exactly (0.25 needs 2, 50 none).
int decimals_for(double step) {
    int d = 0;
    while (d < 12 && std::fabs(step * std::pow(10.0, d) - std::nearbyint(step * std::pow(10.0, d))) > 1e-6 * step * std::pow(10.0, d))
        ++d;
    return d;
}

std::string label(double v, double per_unit, int decimals) {
    std::string s = fixed_decimals(v / per_unit, decimals);
    if (s.find_first_not_of("-0.") == std::string::npos && s.front() == '-') s.erase(0, 1);  // no "-0"
    if (s.front() == '-') s.replace(0, 1, "\xE2\x88\x92");  // U+2212 minus sign
    return s;
}

}  // namespace

Ticks axis_ticks(double low, double high, Quantity quantity) {
    if (!std::isfinite(low)) low = std::isfinite(high) ? high : 0;
    if (!std::isfinite(high)) high = low;
    if (low > high) std::swap(low, high);
    // Far beyond any figure's numbers (an edited file's): kept where the
    // arithmetic below stays finite.
    low = std::clamp(low, -1e300, 1e300);
    high = std::clamp(high, -1e300, 1e300);
    if (high - low <= 1e-12 * std::max(1.0, std::fabs(high))) {
        const double around = low == 0 ? 1 : std::fabs(low) * 0.1;
        low -= around;
        high += around;
    }
    // The unit first, by the span: the largest in which it is at least
    // half a unit, so that a step needs at most two decimals; the ticks are
    // then steps of that unit.
    Unit unit{"", 1};
    const double span = high - low;
    if (quantity == Quantity::length)
        unit = span >= 0.5 ? Unit{"mm", 1} : span >= 0.5e-3 ? Unit{"\xC2\xB5m", 1e-3} : Unit{"nm", 1e-6};
    else if (quantity == Quantity::waves)
        unit = span >= 0.5 ? Unit{"waves", 1} : Unit{"nm", 1.0 / 560};
    low /= unit.per_unit;
    high /= unit.per_unit;
    // Steps from coarse to fine, P, P/2, P/5, P/10, ... from the power of
    // ten P at or above the span (which gives at most three ticks): the
    // last with at most ten ticks.  The one after it gives more than ten,
    // so this one gives at least five.
    // The first and last multiples of a step around the data: a value a
    // rounding away from a multiple takes that multiple, as long as the
    // multiple still covers it.
    auto ends = [&](double s) {
        double first = std::floor(low / s + 1e-9), last = std::ceil(high / s - 1e-9);
        if (first * s > low) --first;
        if (last * s < high) ++last;
        return std::make_pair(first, last);
    };
    const double power = std::pow(10.0, std::ceil(std::log10(high - low)));
    static constexpr double factors[] = {1, 0.5, 0.2};
    double chosen = power;
    for (int k = 1; k < 60; ++k) {
        const double s = power / std::pow(10.0, k / 3) * factors[k % 3];
        const auto [first, last] = ends(s);
        if (last - first + 1 > 10) break;
        chosen = s;
    }
    Ticks t;
    t.unit = unit.name;
    const int decimals = decimals_for(chosen);
    const auto [first, last] = ends(chosen);
    // Counted, not stepped: a multiple past 2^53 would not step.
    const int count = static_cast<int>(std::clamp(last - first, 0.0, 10.0));
    for (int i = 0; i <= count; ++i) {
        const double k = i == count ? last : first + i;
        const double v = k == 0 ? 0.0 : k * chosen;
        t.at.push_back(v * unit.per_unit);
        t.labels.push_back(label(v, 1, decimals));
    }
    t.low = t.at.front();
    t.high = t.at.back();
    return t;
}

std::string date_of_day(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1;
    const long long m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2);
    auto two = [](long long v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    return std::to_string(y) + "-" + two(m) + "-" + two(d);
}

namespace {

// Days since 1970 of the first of month `m` (1..12) of year `y`.
long long day_of(long long y, long long m) {
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

}  // namespace

Ticks time_ticks(double first_s, double last_s) {
    if (!std::isfinite(first_s)) first_s = std::isfinite(last_s) ? last_s : 0;
    if (!std::isfinite(last_s)) last_s = first_s;
    if (first_s > last_s) std::swap(first_s, last_s);
    // Within some 30,000 years of 1970, so that days fit a whole number.
    first_s = std::clamp(first_s, -1e12, 1e12);
    last_s = std::clamp(last_s, -1e12, 1e12);
    const double day_s = 86400;
    long long first = static_cast<long long>(std::floor(first_s / day_s));
    long long last = static_cast<long long>(std::ceil(last_s / day_s));
    if (last == first) ++last;
    Ticks t;
    const long long span = last - first;
    if (span <= 70) {
        const long long step = span <= 10 ? 1 : 7;
        // At least four ticks: a short range is widened around its middle.
        while ((last - first) / step + 1 < 4) {
            --first;
            if ((last - first) / step + 1 < 4) ++last;
        }
        last = first + (last - first + step - 1) / step * step;
        for (long long d = first; d <= last; d += step) t.at.push_back(static_cast<double>(d) * day_s);
    } else {
        // Months: the first of a month at or before the first test, then
        // every 1, 2, 3, 6 or 12 months (on months the step divides: January,
        // April, ...) to the first at or after the last; the finest step
        // that gives at most ten ticks.
        const std::string a = date_of_day(first);
        const long long year = std::stoll(a.substr(0, a.size() - 6)), month = std::stoll(a.substr(a.size() - 5, 2));
        for (long long step : {1, 2, 3, 6, 12, 24, 60, 120, 600, 1200, 6000, 12000, 60000, 120000}) {
            t.at.clear();
            const long long start = (year * 12 + month - 1) / step * step;  // months since year 0
            for (long long k = start;; k += step) {
                const long long day = day_of(k / 12, k % 12 + 1);
                t.at.push_back(static_cast<double>(day) * day_s);
                if (day >= last) break;
            }
            if (t.at.size() <= 10) break;
        }
    }
    for (double s : t.at) t.labels.push_back(date_of_day(static_cast<long long>(std::floor(s / day_s))));
    t.low = t.at.front();
    t.high = t.at.back();
    return t;
}

}  // namespace knifeedge::analysis
