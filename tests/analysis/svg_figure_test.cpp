// A figure's SVG: a point that is not known breaks its line and writes no
// "nan"; one entry has no legend, two have one; the axes carry the ticks'
// labels and their units; markup in a label is escaped.
#include "analysis/svg_figure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace knifeedge::analysis {
namespace {

std::size_t count(const std::string& s, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

TEST(SvgFigure, LinesLegendsAndAxes) {
    FigureSpec f;
    f.id = "f";
    f.title = "title";
    f.description = "what it shows";
    f.x = {"radius", Quantity::length, false, true};
    f.y = {"error", Quantity::waves, false, false};
    f.curves.push_back({"a <b>", {Colour::blue, Mark::circle}, {0, 10, 20, 30, 40}, {0.0, 0.01, NAN, 0.02, 0.03}, {}});
    const std::string one = svg_figure(f);
    EXPECT_EQ(one.find("nan"), std::string::npos);
    EXPECT_EQ(one.find("class=\"legend\""), std::string::npos);
    EXPECT_EQ(count(one, "<circle"), 4u);  // the unknown point has no mark
    const std::size_t path = one.find("<path fill=\"none\" stroke=\"#0072B2\"");
    ASSERT_NE(path, std::string::npos);
    const std::string d = one.substr(path, one.find("/>", path) - path);
    EXPECT_EQ(count(d, "M"), 2u) << d;  // two pieces either side of it
    EXPECT_NE(one.find(">radius (mm)</text>"), std::string::npos);
    EXPECT_NE(one.find(">error (nm)</text>"), std::string::npos);  // 0.03 waves is 17 nm
    EXPECT_NE(one.find("<title id=\"f-t\">title</title><desc id=\"f-d\">what it shows</desc>"), std::string::npos);

    f.levels.push_back({"limit", {Colour::green, Mark::none, true, true}, 0.05});
    const std::string two = svg_figure(f);
    EXPECT_NE(two.find("class=\"legend\""), std::string::npos);
    EXPECT_NE(two.find(">a &lt;b&gt;</text>"), std::string::npos);
    EXPECT_NE(two.find(">limit</text>"), std::string::npos);
    EXPECT_NE(two.find("stroke-dasharray"), std::string::npos);
}

}  // namespace
}  // namespace knifeedge::analysis
