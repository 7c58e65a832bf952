// One figure of the report as inline SVG: curves, marks with error bars and
// shaded bands over two axes with 1-2-5 ticks (axis_ticks), the axes
// labelled with their units, a legend under the plot for every figure of
// more than one entry, and a title and description for screen readers.
// Colours are the Okabe-Ito set, which stays apart for red-green colour
// blindness, and every entry has a mark or a dash of its own as well, so
// that greyscale print tells them apart too.
#pragma once

#include <string>
#include <vector>

#include "analysis/axis_ticks.h"

namespace knifeedge::analysis {

// Okabe-Ito: black, orange, sky blue, bluish green, yellow, blue,
// vermillion, reddish purple.
enum class Colour { black, orange, sky_blue, green, yellow, blue, vermillion, purple, grey, pale_grey };

enum class Mark { none, circle, square, triangle, diamond, cross };

struct Look {
    Colour colour = Colour::black;
    Mark mark = Mark::none;
    bool line = true;    // points joined
    bool dashed = false;
    bool dotted = false;
    double width = 1.5;
    double mark_size = 3.5;
};

struct Curve {
    std::string label;  // empty: not in the legend
    Look look;
    std::vector<double> x, y;
    std::vector<double> error;  // a bar of +-error at each point, when given
};

// A shaded band between two curves over the same x.
struct Band {
    std::string label;
    Colour colour = Colour::blue;
    std::vector<double> x, upper, lower;
};

// A horizontal line across the whole plot: a limit.
struct Level {
    std::string label;
    Look look;
    double y = 0;
};

struct AxisSpec {
    std::string name;  // "radius", the unit is added: "radius (mm)"
    Quantity quantity = Quantity::plain;
    bool time = false;  // x in seconds since 1970 UTC, labelled with dates
    bool include_zero = false;
};

struct FigureSpec {
    std::string id, title, description;
    AxisSpec x, y;
    std::vector<Band> bands;
    std::vector<Level> levels;  // over the bands, under the curves
    std::vector<Curve> curves;  // drawn in order, over the bands
};

std::string svg_figure(const FigureSpec& figure);

// The figure's width in its own units; the page draws it at the column's.
inline constexpr double figure_width = 760;

}  // namespace knifeedge::analysis
