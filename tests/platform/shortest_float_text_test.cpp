// The page's own shortest float text writes what std::to_chars writes, for
// floats of every size: whole numbers, decimals, the smallest and largest,
// subnormals and a spread of random bit patterns.
#include "platform/web/shortest_float_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <random>
#include <string>

namespace knifeedge {
namespace {

std::string standard_text(float v) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

TEST(ShortestFloatText, ChosenValuesAsTheStandardLibraryWritesThem) {
    const float values[] = {0.0f, -0.0f, 1, -1, 0.1f, 0.237f, 1785.714f, 19.355f, 100, 1e6f, 1e7f, 123456789.0f,
                            1e15f, 1e16f, 3e20f, 1e-4f, 1e-5f, 1.5e-7f, FLT_MAX, -FLT_MAX, FLT_MIN, FLT_TRUE_MIN,
                            -1.4901161e-08f, 0.0011357389f, 12345.5f, 2.56f, 9.56f, 4.79f};
    for (const float v : values) EXPECT_EQ(shortest_float_text(v), standard_text(v)) << standard_text(v);
}

TEST(ShortestFloatText, RandomBitPatternsAsTheStandardLibraryWritesThem) {
    std::mt19937 random(14);
    int checked = 0;
    while (checked < 200000) {
        const float v = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(v)) continue;
        ASSERT_EQ(shortest_float_text(v), standard_text(v)) << std::bit_cast<std::uint32_t>(v);
        ++checked;
    }
}

TEST(ShortestFloatText, EveryPowerOfTwoAndItsNeighbours) {
    for (int e = -149; e <= 127; ++e) {
        const float p = std::ldexp(1.0f, e);
        for (const float v : {p, std::nextafter(p, 0.0f), std::nextafter(p, FLT_MAX)})
            ASSERT_EQ(shortest_float_text(v), standard_text(v)) << e;
    }
}

}  // namespace
}  // namespace knifeedge
