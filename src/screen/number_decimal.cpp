// Exact decimal expansion of a single value by integer arithmetic on its
// bits, and the decimal roundings the number texts and pictures apply.
#include "screen/number_decimal.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace knifeedge {
namespace {

// An unsigned integer of 32-bit limbs, least significant first.  A single
// value needs at most 24 + 347 bits (mantissa times 5^149): twelve limbs,
// held in place.
struct BigUint {
    std::array<std::uint32_t, 12> limbs{};
    std::size_t size = 0;

    bool empty() const { return size == 0; }
};

void multiply_small(BigUint& n, std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n.size; ++i) {
        const std::uint64_t product = static_cast<std::uint64_t>(n.limbs[i]) * factor + carry;
        n.limbs[i] = static_cast<std::uint32_t>(product);
        carry = product >> 32;
    }
    if (carry != 0) n.limbs.at(n.size++) = static_cast<std::uint32_t>(carry);
}

// Divides n by `divisor` in place and returns the remainder.
std::uint32_t divide_small(BigUint& n, std::uint32_t divisor) {
    std::uint64_t remainder = 0;
    for (auto i = n.size; i-- > 0;) {
        const std::uint64_t current = (remainder << 32) | n.limbs[i];
        n.limbs[i] = static_cast<std::uint32_t>(current / divisor);
        remainder = current % divisor;
    }
    while (!n.empty() && n.limbs[n.size - 1] == 0) --n.size;
    return static_cast<std::uint32_t>(remainder);
}

// The first `kept_digits` decimal digits of n > 0 without the trailing
// zeros of n, and how many digits of n follow the first one kept (the
// zeros and those cut off).
constexpr int kept_digits = 16;
DigitString to_decimal(BigUint n, int& dropped_digits) {
    // Twelve limbs hold fewer than 10^116: at most thirteen chunks of nine
    // digits.
    std::array<char, 13 * 9> reversed{};
    std::size_t count = 0;
    while (!n.empty()) {
        std::uint32_t chunk = divide_small(n, 1000000000u);
        for (int i = 0; i < 9; ++i) {
            reversed.at(count++) = static_cast<char>('0' + chunk % 10);
            chunk /= 10;
        }
    }
    while (count > 0 && reversed[count - 1] == '0') --count;
    std::size_t first = 0;
    while (first < count && reversed[first] == '0') ++first;
    // Kept from the most significant digit down.
    const std::size_t kept = count - first < std::size_t{kept_digits} ? count - first : std::size_t{kept_digits};
    dropped_digits = static_cast<int>(count - kept);
    DigitString digits;
    for (std::size_t i = 0; i < kept; ++i) digits.push_back(reversed[count - 1 - i]);
    return digits;
}

void strip_trailing_zeros(DecimalDigits& d) {
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
}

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
    BigUint n;
    n.limbs[0] = mantissa;
    n.size = 1;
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
    int dropped_digits = 0;
    d.digits = to_decimal(n, dropped_digits);
    d.exponent += dropped_digits;
    strip_trailing_zeros(d);
    return d;
}

}  // namespace

DecimalDigits decimal_digits(float v) {
    // A value is often written several times over (its text, then through
    // pictures), and a text read back gives a second value that is written
    // again, so the last two values' digits are kept.
    struct Kept {
        std::uint32_t bits = 0;
        bool kept = false;
        DecimalDigits digits;
    };
    thread_local std::array<Kept, 2> kept;
    thread_local std::size_t older = 0;
    const auto bits = std::bit_cast<std::uint32_t>(v);
    for (const Kept& k : kept)
        if (k.kept && k.bits == bits) return k.digits;
    Kept& replaced = kept[older];
    replaced.digits = expand(v);
    replaced.bits = bits;
    replaced.kept = true;
    older = 1 - older;
    return replaced.digits;
}

DecimalDigits round_significant(DecimalDigits d, int k) {
    if (k < 1) k = 1;
    if (d.count() <= k) return d;
    const bool raise = d.digits[static_cast<size_t>(k)] >= '5';
    d.exponent += d.count() - k;
    d.digits.shorten(static_cast<size_t>(k));
    if (raise) {
        int i = k - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            d.digits.push_front('1');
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
        if (d.digits[0] >= '5') return {DigitString("1"), -q};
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
