// Range tests, recommendations and the zone-count and radius rules of the
// parameter entry.  Intermediate results stay in long double; the whole-
// number parts are taken with truncl, which is defined for every value
// (NaN and infinities included), so no typed number can reach an undefined
// conversion here.
#include "dialogue/zone_recommendation.h"

#include <cmath>

namespace knifeedge {

namespace {

// The exponents as the single-precision constants they are stored as.
constexpr float zone_count_exponent = 0.4f;
constexpr float zone_radius_exponent = 0.6f;

}  // namespace

bool diameter_accepted(float diameter) { return diameter >= 50 && diameter <= 1000; }

bool focal_length_accepted(float focal_length, float diameter) {
    const long double upper = 100.0L * static_cast<long double>(diameter);
    return focal_length >= diameter && static_cast<long double>(focal_length) <= upper;
}

float recommended_zone_count(float diameter, float focal_length) {
    const long double d = diameter;
    const long double ratio = d * d / static_cast<long double>(focal_length);
    float count = static_cast<float>(std::pow(ratio, static_cast<long double>(zone_count_exponent)));
    if (count < 2) count = 2;
    return count;
}

float recommended_outer_radius(float zone, float zone_count, float diameter) {
    const long double fraction = static_cast<long double>(zone) / static_cast<long double>(zone_count);
    const long double share = std::pow(fraction, static_cast<long double>(zone_radius_exponent));
    return static_cast<float>(share * static_cast<long double>(diameter) / 2);
}

float cut_focal_ratio(float diameter, float focal_length) {
    const long double scaled = static_cast<long double>(focal_length) * 100 / static_cast<long double>(diameter);
    return static_cast<float>(std::trunc(scaled) / 100);
}

float shown_zone_recommendation(float recommended_zone_count) {
    const long double scaled = (static_cast<long double>(recommended_zone_count) * 100 + 50) / 100;
    return static_cast<float>(std::trunc(scaled));
}

std::optional<float> accepted_zone_count(float typed, float recommended_zone_count) {
    float count = typed;
    if (count == 0) count = recommended_zone_count;
    if (count > 10) count = 10;
    if (!(count >= 2)) return std::nullopt;  // also NaN
    // nearbyint rounds in the default mode: to nearest, halves to even.
    return std::nearbyint(count);
}

float default_outer_radius(float recommended_radius) {
    return static_cast<float>(std::trunc(static_cast<long double>(recommended_radius) + 0.5L));
}

}  // namespace knifeedge
