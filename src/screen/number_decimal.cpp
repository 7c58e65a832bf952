// Exact decimal expansion of a single value by integer arithmetic on its
// bits, and the decimal roundings the number texts and pictures apply.
#include "screen/number_decimal.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace knifeedge {
namespace {

// An unsigned integer of 32-bit limbs, least significant first.  A single
// value needs at most 24 + 347 bits (mantissa times 5^149).
using BigUint = std::vector<std::uint32_t>;

void multiply_small(BigUint& n, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : n) {
        const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
        limb = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) n.push_back(static_cast<std::uint32_t>(carry));
}

// Divides n by `divisor` in place and returns the remainder.
std::uint32_t divide_small(BigUint& n, std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (auto i = n.size(); i-- > 0;) {
        const std::uint64_t current = (remainder << 32) | n[i];
        n[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    while (!n.empty() && n.back() == 0) n.pop_back();
    return static_cast<std::uint32_t>(remainder);
}

std::string to_decimal(BigUint n) {
    std::string reversed;
    while (!n.empty()) {
        std::uint32_t chunk = divide_small(n, 1000000000u);
        for (int i = 0; i < 9; ++i) {
            reversed.push_back(static_cast<char>('0' + chunk % 10));
            chunk /= 10;
        }
    }
    while (!reversed.empty() && reversed.back() == '0') reversed.pop_back();
    return std::string(reversed.rbegin(), reversed.rend());
}

void strip_trailing_zeros(DecimalDigits& d) {
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
}

constexpr int kept_digits = 16;

// The expansion itself, by integer arithmetic on the bits.
DecimalDigits expand(float v) {
    const auto bits = std::bit_cast<std::uint32_t>(v);
    const std::uint32_t exponent_field = (bits >> 23) & 0xFFu;
    std::uint32_t mantissa = bits & 0x7FFFFFu;
    if (exponent_field == 0xFFu) return {};  // not finite: the callers keep these apart
    int binary_exponent = -149;
    if (exponent_field != 0) {
        mantissa |= 0x800000u;
        binary_exponent = static_cast<int>(exponent_field) - 150;
    }
    if (mantissa == 0) return {};

    // |v| = mantissa x 2^b.  For b < 0 this is mantissa x 5^-b x 10^b.
    // The factors go in as the largest powers that fit in a limb: 2^31 and
    // 5^13.
    BigUint n{mantissa};
    n.reserve(12);
    DecimalDigits d;
    if (binary_exponent >= 0) {
        int twos = binary_exponent;
        for (; twos >= 31; twos -= 31) multiply_small(n, 1u << 31);
        if (twos > 0) multiply_small(n, 1u << twos);
    } else {
        int fives = -binary_exponent;
        for (; fives >= 13; fives -= 13) multiply_small(n, 1220703125u);  // 5^13
        std::uint32_t rest = 1;
        for (; fives > 0; --fives) rest *= 5;
        if (rest > 1) multiply_small(n, rest);
        d.exponent = binary_exponent;
    }
    d.digits = to_decimal(n);
    if (d.count() > kept_digits) {
        d.exponent += d.count() - kept_digits;
        d.digits.resize(kept_digits);
    }
    strip_trailing_zeros(d);
    return d;
}

}  // namespace

DecimalDigits decimal_digits(float v) {
    // A value is often written several times over (its text, then through
    // pictures), so the last one's digits are kept.
    thread_local std::uint32_t last_bits = 0;
    thread_local bool kept = false;
    thread_local DecimalDigits last;
    const auto bits = std::bit_cast<std::uint32_t>(v);
    if (!kept || bits != last_bits) {
        last = expand(v);
        last_bits = bits;
        kept = true;
    }
    return last;
}

DecimalDigits round_significant(DecimalDigits d, int k) {
    if (k < 1) k = 1;
    if (d.count() <= k) return d;
    const bool raise = d.digits[static_cast<size_t>(k)] >= '5';
    d.exponent += d.count() - k;
    d.digits.resize(static_cast<size_t>(k));
    if (raise) {
        int i = k - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.insert(d.digits.begin(), '1');
        } else {
            ++d.digits[static_cast<size_t>(i)];
        }
    }
    strip_trailing_zeros(d);
    return d;
}

DecimalDigits round_decimals(DecimalDigits d, int q) {
    if (d.is_zero()) return d;
    // Digits with a weight of at least 10^-q.
    const long keep = static_cast<long>(d.point_position()) + q;
    if (keep >= d.count()) return d;
    if (keep < 0) return {};
    if (keep == 0) {
        if (d.digits[0] >= '5') return {"1", -q};
        return {};
    }
    return round_significant(std::move(d), static_cast<int>(keep));
}

char digit_at(const DecimalDigits& d, int place) {
    // The first digit has weight 10^(point_position - 1).
    const long index = static_cast<long>(d.point_position()) - 1 - place;
    if (index < 0 || index >= d.count()) return '0';
    return d.digits[static_cast<size_t>(index)];
}

}  // namespace knifeedge
