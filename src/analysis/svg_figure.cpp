// A figure's data in; the SVG text out.  The ticks give both axes' ranges;
// the plot area stands right of the y labels and above the x labels, the
// legend below them in rows that wrap at the figure's width, each entry as
// wide as its text (estimated from its characters) so that no two texts
// meet.  Numbers in the SVG are written with one decimal and ".".
#include "analysis/svg_figure.h"

#include <algorithm>
#include <cmath>

#include "analysis/html_text.h"
#include "analysis/number_text.h"

namespace knifeedge::analysis {
namespace {

// Turns a FigureSpec into one SVG string in a single pass of svg_figure. It first gathers the
// finite data ranges, hands them to the tick functions and builds px and py from the ranges that
// come back, so grid, labels and data share one mapping. The legend is laid out before any text is
// written, because the height in the opening tag depends on its rows. SVG paints in document
// order, so the order of the appends decides what covers what. Coordinates pass through n2 and
// titles and labels through escaped.
constexpr double left = 96, right = 716, top = 14, bottom = 290;
constexpr double font = 13, char_width = 7.4;  // the width a character of the sans-serif font takes at most, about

const char* rgb(Colour c) {
    switch (c) {
        case Colour::black: return "#000000";
        case Colour::orange: return "#E69F00";
        case Colour::sky_blue: return "#56B4E9";
        case Colour::green: return "#009E73";
        case Colour::yellow: return "#F0E442";
        case Colour::blue: return "#0072B2";
        case Colour::vermillion: return "#D55E00";
        case Colour::purple: return "#CC79A7";
        case Colour::grey: return "#777777";
        case Colour::pale_grey: return "#BBBBBB";
    }
    return "#000000";
}

// A coordinate to a tenth of a unit of the figure's 760, plenty for any
// screen or print; written from its whole tenths, which is quicker than a
// general number's text and has no "-0".
std::string n2(double v) {
    // llround has no defined result for NaN or infinity, so such a value is written as 0.0.
    if (!std::isfinite(v)) v = 0;
    long long tenths = std::llround(v * 10);
    std::string s;
    // The sign is written apart because the integer division drops it for small values: -0.3 gives
    // -3 tenths, and 3 / 10 is 0, so the text is built as "-", "0", ".", "3". -0.04 rounds to 0
    // tenths and comes out as "0.0".
    if (tenths < 0) s += '-', tenths = -tenths;
    s += std::to_string(tenths / 10);
    s += '.';
    s += static_cast<char>('0' + tenths % 10);
    return s;
}

// The characters of a UTF-8 text.
std::size_t characters(const std::string& s) {
    // Counts the bytes that are not continuation bytes (10xxxxxx), so a three-byte minus sign
    // counts as one character in the width estimates.
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A mark in the colour of the group it stands in.
std::string mark_at(Mark mark, double x, double y, double r) {
    const std::string fill;
    switch (mark) {
        case Mark::none: return "";
        case Mark::circle: return "<circle cx=\"" + n2(x) + "\" cy=\"" + n2(y) + "\" r=\"" + n2(r) + "\"" + fill + "/>";
        case Mark::square:
            return "<rect x=\"" + n2(x - r) + "\" y=\"" + n2(y - r) + "\" width=\"" + n2(2 * r) + "\" height=\"" + n2(2 * r) + "\"" + fill + "/>";
        // y grows downward in SVG, so the apex is at y - 1.2 r and the base at y + 0.8 r; with r =
        // 3.5 that is 4.2 above and 2.8 below the point.
        case Mark::triangle:
            return "<path d=\"M" + n2(x) + " " + n2(y - 1.2 * r) + "L" + n2(x + 1.1 * r) + " " + n2(y + 0.8 * r) + "L" + n2(x - 1.1 * r) +
                   " " + n2(y + 0.8 * r) + "Z\"" + fill + "/>";
        case Mark::diamond:
            return "<path d=\"M" + n2(x) + " " + n2(y - 1.3 * r) + "L" + n2(x + r) + " " + n2(y) + "L" + n2(x) + " " + n2(y + 1.3 * r) + "L" +
                   n2(x - r) + " " + n2(y) + "Z\"" + fill + "/>";
        // Two open strokes have no area to fill, so the cross takes its colour from the group's
        // stroke; callers must set stroke as well as fill on the group.
        case Mark::cross:
            return "<path d=\"M" + n2(x - r) + " " + n2(y - r) + "L" + n2(x + r) + " " + n2(y + r) + "M" + n2(x - r) + " " + n2(y + r) + "L" +
                   n2(x + r) + " " + n2(y - r) + "\" fill=\"none\" stroke-width=\"1.5\"/>";
    }
    return "";
}

std::string stroke_of(const Look& look) {
    std::string s = std::string(" fill=\"none\" stroke=\"") + rgb(look.colour) + "\" stroke-width=\"" + n2(look.width) + "\"";
    if (look.dashed) s += " stroke-dasharray=\"7 4\"";
    if (look.dotted) s += " stroke-dasharray=\"2 3\"";
    return s;
}

// The unit comes from the ticks and not from the AxisSpec, so the title names the unit that was
// returned with the tick labels. A time axis shows its name alone.
std::string axis_title(const AxisSpec& a, const Ticks& t) {
    if (a.time) return a.name;
    return t.unit.empty() ? a.name : a.name + " (" + t.unit + ")";
}

}  // namespace

std::string svg_figure(const FigureSpec& f) {
    // The data's ranges, error bars and bands included.
    double x0 = HUGE_VAL, x1 = -HUGE_VAL, y0 = HUGE_VAL, y1 = -HUGE_VAL;
    // The ranges start inverted at infinity, so the first finite value sets both ends; NaN and
    // infinite values are passed over.
    auto take_x = [&](double v) { if (std::isfinite(v)) x0 = std::min(x0, v), x1 = std::max(x1, v); };
    auto take_y = [&](double v) { if (std::isfinite(v)) y0 = std::min(y0, v), y1 = std::max(y1, v); };
    for (const Curve& c : f.curves)
        for (std::size_t i = 0; i < c.x.size() && i < c.y.size(); ++i) {
            // Taken even when the y of the point is unknown, so a gap at either end of a curve
            // still has its place on the x axis.
            take_x(c.x[i]);
            const double e = i < c.error.size() ? c.error[i] : 0;
            // Both ends of the bar count: y = 10 with an error of 2 stretches the range to 8 and
            // 12. A point beyond the end of the error list has an error of 0.
            take_y(c.y[i] - e);
            take_y(c.y[i] + e);
        }
    // upper and lower are indexed by the count of x, so a band must give at least as many values
    // in each as it has in x.
    for (const Band& b : f.bands)
        for (std::size_t i = 0; i < b.x.size(); ++i) take_x(b.x[i]), take_y(b.upper[i]), take_y(b.lower[i]);
    // A limit beyond the data widens the y range, which keeps its line inside the plot.
    for (const Level& l : f.levels) take_y(l.y);
    if (f.y.include_zero) take_y(0);
    if (f.x.include_zero) take_x(0);
    // Still inverted means that no finite value was found; the ticks then get the range 0 to 0
    // instead of infinities.
    if (x0 > x1) x0 = x1 = 0;
    if (y0 > y1) y0 = y1 = 0;
    const Ticks xt = f.x.time ? time_ticks(x0, x1) : axis_ticks(x0, x1, f.x.quantity);
    const Ticks yt = axis_ticks(y0, y1, f.y.quantity);
    // With ticks from 0 to 100, v = 25 lands at 96 + 0.25 * 620 = 251. Equal ends would divide by
    // zero, so everything then goes to the left edge.
    auto px = [&](double v) { return xt.high == xt.low ? left : left + (v - xt.low) / (xt.high - xt.low) * (right - left); };
    // Measured up from the bottom because SVG's y grows downward: with ticks from 0 to 10, v = 0
    // gives 290 and v = 10 gives 14.
    auto py = [&](double v) { return yt.high == yt.low ? bottom : bottom - (v - yt.low) / (yt.high - yt.low) * (bottom - top); };

    // The legend's entries, laid out in rows under the x axis's title.
    struct Entry {
        std::string label;
        // Points into the FigureSpec; null for a band, whose entry sets the band pointer instead.
        // The drawing loop tells the two kinds apart by that pointer.
        const Look* look;
        const Band* band;
    };
    std::vector<Entry> entries;
    // The loops go by reference because the entries keep addresses of the elements; a copy would
    // be gone after its turn of the loop.
    for (const Band& b : f.bands)
        if (!b.label.empty()) entries.push_back({b.label, nullptr, &b});
    for (const Level& l : f.levels)
        if (!l.label.empty()) entries.push_back({l.label, &l.look, nullptr});
    for (const Curve& c : f.curves)
        if (!c.label.empty()) entries.push_back({c.label, &c.look, nullptr});
    const bool legend = entries.size() > 1;
    const double legend_top = bottom + 62;
    std::vector<std::pair<double, double>> places;  // x, y of each entry's sample
    double lx = left, ly = legend_top;
    if (legend)
        for (const Entry& e : entries) {
            // 40 units for the sample and its gap, the estimated text, then 18 before the next
            // entry: a label of ten characters takes 40 + 74 + 18 = 132.
            const double width = 40 + char_width * static_cast<double>(characters(e.label)) + 18;
            // The second test keeps a label too wide for any row from leaving an empty row before
            // it. At 132 units each, five entries fit (the fifth ends at 756) and the sixth starts
            // a new row.
            if (lx + width > figure_width && lx > left) lx = left, ly += 22;
            places.emplace_back(lx, ly);
            lx += width;
        }
    // One legend row gives 290 + 62 + 16 = 368; without a legend the figure ends at 346, below the
    // x axis's title.
    const double height = legend ? ly + 16 : bottom + 56;

    // aria-labelledby refers to the title and desc by ids built from f.id, so each figure on a
    // page needs an id of its own.
    std::string s = "<svg class=\"figure\" viewBox=\"0 0 " + n2(figure_width) + " " + n2(height) + "\" role=\"img\" aria-labelledby=\"" +
                    f.id + "-t " + f.id + "-d\"><title id=\"" + f.id + "-t\">" + escaped(f.title) + "</title><desc id=\"" +
                    f.id + "-d\">" + escaped(f.description) + "</desc>";
    s += "<g font-size=\"" + n2(font) + "\" font-family=\"sans-serif\" fill=\"#222\">";
    // Grid and ticks.
    s += "<g stroke=\"#DDDDDD\" stroke-width=\"1\">";
    for (double v : yt.at) s += "<line x1=\"" + n2(left) + "\" x2=\"" + n2(right) + "\" y1=\"" + n2(py(v)) + "\" y2=\"" + n2(py(v)) + "\"/>";
    for (double v : xt.at) s += "<line y1=\"" + n2(top) + "\" y2=\"" + n2(bottom) + "\" x1=\"" + n2(px(v)) + "\" x2=\"" + n2(px(v)) + "\"/>";
    s += "</g>";
    // Only for a zero strictly inside the range; when the range starts at 0, the axis path already
    // runs there.
    if (yt.low < 0 && yt.high > 0)
        s += "<line x1=\"" + n2(left) + "\" x2=\"" + n2(right) + "\" y1=\"" + n2(py(0)) + "\" y2=\"" + n2(py(0)) + "\" stroke=\"#888\"/>";
    s += "<path d=\"M" + n2(left) + " " + n2(top) + "V" + n2(bottom) + "H" + n2(right) + "\" fill=\"none\" stroke=\"#444\"/>";
    for (std::size_t i = 0; i < yt.at.size(); ++i)
        s += "<text x=\"" + n2(left - 7) + "\" y=\"" + n2(py(yt.at[i]) + 4.5) + "\" text-anchor=\"end\">" + escaped(yt.labels[i]) + "</text>";
    // Date labels are long: every other one when they would meet.
    const double label_room = (right - left) / std::max<std::size_t>(1, xt.at.size() - 1);
    std::size_t longest = 0;
    for (const std::string& l : xt.labels) longest = std::max(longest, characters(l));
    // Seven ticks leave 620 / 6 = 103.3 units each; labels of 13 characters need 96.2 + 8 = 104.2,
    // so every second one is written. The grid lines all stay.
    const std::size_t every = char_width * static_cast<double>(longest) + 8 > label_room ? 2 : 1;
    for (std::size_t i = 0; i < xt.at.size(); i += every)
        s += "<text x=\"" + n2(px(xt.at[i])) + "\" y=\"" + n2(bottom + 22) + "\" text-anchor=\"middle\">" + escaped(xt.labels[i]) + "</text>";
    s += "<text x=\"" + n2((left + right) / 2) + "\" y=\"" + n2(bottom + 44) + "\" text-anchor=\"middle\">" + escaped(axis_title(f.x, xt)) + "</text>";
    s += "<text x=\"16\" y=\"" + n2((top + bottom) / 2) + "\" transform=\"rotate(-90 16 " + n2((top + bottom) / 2) +
         ")\" text-anchor=\"middle\">" + escaped(axis_title(f.y, yt)) + "</text>";

    for (const Band& b : f.bands) {
        s += std::string("<path fill=\"") + rgb(b.colour) + "\" fill-opacity=\"0.22\" stroke=\"none\" d=\"";
        // Along the upper edge, then back along the lower one, so that the outline closes without
        // crossing itself.
        for (std::size_t i = 0; i < b.x.size(); ++i) s += (i ? "L" : "M") + n2(px(b.x[i])) + " " + n2(py(b.upper[i]));
        for (std::size_t i = b.x.size(); i-- > 0;) s += "L" + n2(px(b.x[i])) + " " + n2(py(b.lower[i]));
        s += "Z\"/>";
    }
    for (const Level& l : f.levels)
        s += "<line x1=\"" + n2(left) + "\" x2=\"" + n2(right) + "\" y1=\"" + n2(py(l.y)) + "\" y2=\"" + n2(py(l.y)) + "\"" +
             stroke_of(l.look) + "/>";
    for (const Curve& c : f.curves) {
        const std::size_t n = std::min(c.x.size(), c.y.size());
        const char* colour = rgb(c.look.colour);
        // Both coordinates must be finite: n2 would write an unknown one as 0 and put the point at
        // the figure's edge. The index must be below n.
        auto known = [&](std::size_t i) { return std::isfinite(c.x[i]) && std::isfinite(c.y[i]); };
        if (!c.error.empty()) {
            s += std::string("<path fill=\"none\" stroke=\"") + colour + "\" stroke-width=\"1.2\" d=\"";
            for (std::size_t i = 0; i < n && i < c.error.size(); ++i) {
                // Written as !(error > 0) so that NaN is skipped too; a zero error draws no bar.
                if (!(c.error[i] > 0) || !std::isfinite(c.error[i]) || !known(i)) continue;
                const double x = px(c.x[i]), a = py(c.y[i] + c.error[i]), b = py(c.y[i] - c.error[i]);
                // A stem and two caps 8 units wide: x = 251, a = 100, b = 120 gives a stem from
                // 100 to 120 and caps from 247 to 255 at both ends.
                s += "M" + n2(x) + " " + n2(a) + "V" + n2(b) + "M" + n2(x - 4) + " " + n2(a) + "H" + n2(x + 4) + "M" + n2(x - 4) + " " + n2(b) +
                     "H" + n2(x + 4);
            }
            s += "\"/>";
        }
        if (c.look.line && n > 1) {
            // A point that is not known breaks the line.
            s += "<path" + stroke_of(c.look) + " d=\"";
            // False means that the next known point starts a new piece with M. For y = 1, 2, NaN,
            // 4, 5 the commands are M L, then M L. A known point between two unknown ones gets no
            // line, only its mark if the curve has one.
            bool open = false;
            for (std::size_t i = 0; i < n; ++i) {
                if (!known(i)) {
                    open = false;
                    continue;
                }
                s += (open ? "L" : "M") + n2(px(c.x[i])) + " " + n2(py(c.y[i]));
                open = true;
            }
            s += "\"/>";
        }
        if (c.look.mark != Mark::none) {
            s += std::string("<g fill=\"") + colour + "\" stroke=\"" + colour + "\">";
            for (std::size_t i = 0; i < n; ++i)
                if (known(i)) s += mark_at(c.look.mark, px(c.x[i]), py(c.y[i]), c.look.mark_size);
            s += "</g>";
        }
    }
    if (legend) {
        s += "<g class=\"legend\">";
        for (std::size_t k = 0; k < entries.size(); ++k) {
            // places runs parallel to entries and is filled only when there is a legend; y is the
            // middle of the row.
            const auto [x, y] = places[k];
            const Entry& e = entries[k];
            if (e.band) {
                // The same opacity as the band itself, so the sample shows the shade seen in the
                // plot.
                s += std::string("<rect x=\"") + n2(x) + "\" y=\"" + n2(y - 6) + "\" width=\"32\" height=\"12\" fill=\"" + rgb(e.band->colour) +
                     "\" fill-opacity=\"0.22\"/>";
            } else {
                if (e.look->line)
                    s += "<line x1=\"" + n2(x) + "\" x2=\"" + n2(x + 32) + "\" y1=\"" + n2(y) + "\" y2=\"" + n2(y) + "\"" + stroke_of(*e.look) + "/>";
                // Centred on the 32-unit line sample, as a mark sits on its curve.
                if (e.look->mark != Mark::none)
                    s += std::string("<g fill=\"") + rgb(e.look->colour) + "\" stroke=\"" + rgb(e.look->colour) + "\">" +
                         mark_at(e.look->mark, x + 16, y, e.look->mark_size) + "</g>";
            }
            s += "<text x=\"" + n2(x + 40) + "\" y=\"" + n2(y + 4.5) + "\">" + escaped(e.label) + "</text>";
        }
        s += "</g>";
    }
    return s + "</g></svg>";
}

}  // namespace knifeedge::analysis
