// The rounding of the peak-to-valley figure n of lambda/n: the number of
// decimals is chosen from the unrounded value, then halves go upwards.
#pragma once

namespace knifeedge {

// 100 below 10 (two decimals), 10 from 10 to 15 (one decimal), else 1.
// A negative value is below 10 and so keeps two decimals.
float rounding_factor_for(float accuracy);

// floor((0.5 / rounding_factor + accuracy) x rounding_factor) / rounding_factor.
float round_accuracy(float accuracy, float rounding_factor);

}  // namespace knifeedge
