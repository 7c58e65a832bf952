// The numbers of the parameter entry that the user does not type: the range
// tests of diameter and focal length, the recommended zone count and outer
// radii, the focal ratio shown beside the recommendation, and the rules that
// turn a typed zone count or an empty radius answer into the stored value.
// Each formula is evaluated in long double and rounded to float once.
#pragma once

#include <optional>

namespace knifeedge {

// 50 to 1000 mm inclusive; NaN is refused.
bool diameter_accepted(float diameter);
// From the diameter to 100 x the diameter inclusive; NaN is refused.
bool focal_length_accepted(float focal_length, float diameter);

// (D^2 / F) ^ 0.4, raised to 2 when below; not rounded.
float recommended_zone_count(float diameter, float focal_length);
// ((zone / zone_count) ^ 0.6) x D / 2: zone_count gets D / 2, the inner
// zones crowd towards the rim.
float recommended_outer_radius(float zone, float zone_count, float diameter);

// F x 100 / D cut to its whole-number part, then / 100: the ratio cut (not
// rounded) to two decimals.
float cut_focal_ratio(float diameter, float focal_length);
// The recommendation as the screen shows it: whole-number part of
// (recommended x 100 + 50) / 100, that is rounded half up.
float shown_zone_recommendation(float recommended_zone_count);

// The zone count made of a typed answer: 0 takes the recommendation as it
// stands, above 10 is 10, then the nearest whole number (halves to even).
// No value (ask again) when it is below 2 or not a number.
std::optional<float> accepted_zone_count(float typed, float recommended_zone_count);

// What an empty answer at a radius prompt stores: the whole-number part of
// (recommended + 0.5), the recommendation rounded half up to a millimetre.
float default_outer_radius(float recommended_radius);

}  // namespace knifeedge
