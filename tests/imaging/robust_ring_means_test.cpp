// An opening's robust ring means against the rule worked out here with
// sorted copies: in each ring the median and the median absolute
// deviation, and a value further from the median than the largest of four
// robust deviations, a tenth of the median and a fiftieth of the
// brightest value counted as the median.  Rings of one value to many thousand, values in
// few levels (as an 8-bit picture gives), all equal, in falling order and
// with specks far off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "imaging/openings.h"

namespace knifeedge::imaging {
namespace {

std::vector<double> sorted_rule(const std::vector<float>& values, const std::vector<int>& rings) {
    const float brightest = *std::max_element(values.begin(), values.end());
    const int ring_count = *std::max_element(rings.begin(), rings.end()) + 1;
    std::vector<double> means(static_cast<std::size_t>(ring_count), std::nan(""));
    for (int ring = 0; ring < ring_count; ++ring) {
        std::vector<float> members;
        for (std::size_t i = 0; i < values.size(); ++i)
            if (rings[i] == ring) members.push_back(values[i]);
        if (members.empty()) continue;
        std::vector<float> sorted = members;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        std::vector<float> deviations;
        for (const float v : members) deviations.push_back(static_cast<float>(std::abs(v - median)));
        std::sort(deviations.begin(), deviations.end());
        const double limit = std::max({4 * 1.4826 * deviations[deviations.size() / 2], 0.1 * std::abs(median),
                                       0.02 * static_cast<double>(brightest)});
        double sum = 0;
        for (const float v : members) sum += std::abs(v - median) <= limit ? v : median;
        means[static_cast<std::size_t>(ring)] = sum / static_cast<double>(members.size());
    }
    return means;
}

TEST(RobustRingMeans, FollowTheRuleRingByRing) {
    std::mt19937 random(11);
    struct Case {
        int rings, per_ring;
        int levels;       // 0: any float
        bool falling;     // values in falling order
        double speck_share;
    };
    const Case cases[] = {
        {1, 1, 0, false, 0},       // one value
        {12, 3, 0, false, 0.3},    // rings of a few values
        {14, 300, 0, false, 0.05}, // rings as an opening's
        {14, 300, 6, false, 0.05}, // few levels: many equal values
        {3, 500, 1, false, 0},     // all equal
        {2, 2000, 0, true, 0.02},  // falling order
        {2, 6000, 40, false, 0.1}, // rings of many thousand values
    };
    for (const Case& c : cases) {
        std::vector<float> values;
        std::vector<int> rings;
        std::uniform_real_distribution<float> level(80, 120), speck(0, 255);
        std::uniform_int_distribution<int> step(0, std::max(0, c.levels - 1));
        std::bernoulli_distribution is_speck(c.speck_share);
        for (int i = 0; i < c.rings * c.per_ring; ++i) {
            // Rings interleaved, as rows cross them; every third ring of
            // the larger cases left empty.
            int ring = (i * 5) % c.rings;
            if (c.rings > 6 && ring % 3 == 2) ring = (ring + 1) % c.rings;
            float v = c.levels > 0 ? 90.0f + 4.0f * static_cast<float>(step(random)) : level(random) + 2.0f * ring;
            if (is_speck(random)) v = speck(random);
            values.push_back(v);
            rings.push_back(ring);
        }
        if (c.falling) std::sort(values.begin(), values.end(), std::greater<float>());
        const std::vector<double> expected = sorted_rule(values, rings);
        const std::vector<double> means = robust_ring_means(values, rings);
        ASSERT_EQ(means.size(), expected.size()) << c.rings << " rings of " << c.per_ring;
        for (std::size_t k = 0; k < means.size(); ++k) {
            if (std::isnan(expected[k]))
                EXPECT_TRUE(std::isnan(means[k])) << "empty ring " << k;
            else
                EXPECT_NEAR(means[k], expected[k], 1e-9 * expected[k]) << c.rings << " rings of " << c.per_ring << ", ring " << k;
        }
    }
}

TEST(RobustRingMeans, NoValuesNoRings) { EXPECT_TRUE(robust_ring_means({}, {}).empty()); }

}  // namespace
}  // namespace knifeedge::imaging
