// The surface map: its colours grow lighter from low to high (so greyscale
// keeps the order) and the disc follows the error it is given; the zone
// edges, the obstruction and a scale in nm and waves are drawn.
#include "analysis/surface_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace knifeedge::analysis {
namespace {

// Relative luminance of "#RRGGBB" (sRGB weights, close enough for order).
double lightness(const std::string& colour) {
    const auto at = [&](int k) { return std::stoi(colour.substr(1 + 2 * k, 2), nullptr, 16); };
    return 0.2126 * at(0) + 0.7152 * at(1) + 0.0722 * at(2);
}

std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(SurfaceMap, LighterFromLowToHigh) {
    double before = -1;
    for (int k = 0; k <= 100; ++k) {
        const double l = lightness(map_colour(k / 100.0));
        EXPECT_GT(l, before) << k;
        before = l;
    }
    EXPECT_EQ(map_colour(-1), map_colour(0));
    EXPECT_EQ(map_colour(2), map_colour(1));
}

TEST(SurfaceMap, TheDiscFollowsTheErrorWithItsEdgesAndScale) {
    SurfaceMapSpec m;
    m.id = "map";
    m.title = "t";
    m.description = "d";
    m.radius_mm = 100;
    m.obstruction_radius_mm = 20;
    m.zone_edges_mm = {30, 55, 80, 100};
    m.error_nm = [](double r) { return r / 5 - 10; };  // -10 nm at the centre to +10 at the edge
    const std::string svg = surface_map_svg(m);
    // The rings drawn from the edge in: each lighter than the next one in.
    std::vector<double> ring;
    for (std::size_t at = svg.find("<circle"); at != std::string::npos; at = svg.find("<circle", at + 1)) {
        const std::size_t fill = svg.find("fill=\"#", at);
        if (fill < svg.find("/>", at) && svg[fill + 13] == '"') ring.push_back(lightness(svg.substr(fill + 6, 7)));
    }
    ASSERT_GT(ring.size(), 100u);
    for (std::size_t k = 1; k < 160; ++k) EXPECT_GE(ring[k - 1], ring[k]) << k;
    // Three edges inside the rim, the rim, the dashed obstruction.
    EXPECT_EQ(count(svg, "stroke=\"#FFFFFF\""), 1u);
    EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
    EXPECT_NE(svg.find(">nm</text>"), std::string::npos);
    EXPECT_NE(svg.find(">waves</text>"), std::string::npos);
    EXPECT_NE(svg.find(">10</text>"), std::string::npos);       // the scale reaches the largest error
    EXPECT_NE(svg.find(">0.0179</text>"), std::string::npos);   // 10 nm in waves of 560 nm
}

}  // namespace
}  // namespace knifeedge::analysis
