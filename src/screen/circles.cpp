// Circles, ellipses and arcs: a centre, radii and angles in, the clipped
// outline pixels in one attribute out.  Only the rows and columns of the
// screen are visited, whatever the radius; an arc keeps the outline pixels
// whose cell reaches into its range of angles, and its end pixels joined
// to it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "screen/screen.h"
#include "screen/screen_detail.h"

namespace knifeedge {

namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
// 2 pi as a float lies just above 2 pi; a program's 2 pi is that float.
constexpr float max_angle = static_cast<float>(2.0 * std::numbers::pi);

// The angles an arc covers, counter-clockwise from start to end, through 0
// when the start is the larger: one interval [first, last] with last below
// 4 pi, tested against intervals shifted by whole turns.
struct ArcRange {
    double first = 0;
    double last = two_pi;

    ArcRange(double start, double end) : first(start), last(start <= end ? end : end + two_pi) {}

    bool meets(double lo, double hi) const {
        for (int turn = -1; turn <= 2; ++turn)
            if (hi + turn * two_pi >= first && lo + turn * two_pi <= last) return true;
        return false;
    }
    bool covers(double lo, double hi) const {
        for (int turn = -1; turn <= 2; ++turn)
            if (lo + turn * two_pi >= first && hi + turn * two_pi <= last) return true;
        return false;
    }
};

// atan2(y, x) for (x, y) not both 0, within 1.2e-5 rad: the polynomial of
// Abramowitz and Stegun (4.4.49) for atan on [0, 1], its octant's
// symmetries around it.  y = +0 with x < 0 gives pi, as atan2 does.
double rough_angle(double y, double x) {
    const double ax = std::fabs(x), ay = std::fabs(y);
    const bool steep = ay > ax;
    const double t = steep ? ax / ay : ay / ax;
    const double t2 = t * t;
    double a = t * (0.9998660 + t2 * (-0.3302995 + t2 * (0.1801410 + t2 * (-0.0851330 + t2 * 0.0208351))));
    if (steep) a = std::numbers::pi / 2 - a;
    if (x < 0) a = std::numbers::pi - a;
    return y < 0 ? -a : a;
}

double wrap_pi(double a) {
    while (a > std::numbers::pi) a -= two_pi;
    while (a <= -std::numbers::pi) a += two_pi;
    return a;
}

// Whether the cell of the outline pixel at offset (u, v) from the centre
// (v upwards) reaches into the arc's angles.  Angles are those of the
// ellipse's own parameter, so an ellipse's arc ends where its radii say.
class ArcCells {
public:
    ArcCells(int rx, int ry, const ArcRange& arc)
        : kx_(rx > 0 && ry > 0 ? ry : 1.0), ky_(rx > 0 && ry > 0 ? rx : 1.0),
          half_diagonal_(0.5 * std::hypot(kx_, ky_)), arc_(arc) {}

    bool cell_in_arc(std::int64_t u, std::int64_t v) const {
        if (u == 0 && v == 0) return true;
        const double cu = static_cast<double>(u) * kx_, cv = static_cast<double>(v) * ky_;
        // A bound on how far the cell's corners turn from its centre decides
        // most pixels without looking at the corners.  Cheaper still, and
        // first: asin(x) <= pi/2 x on [0, 1], and the distance is at least
        // the larger offset, so 1.6 h / m bounds that bound from above; what
        // the wider interval decides, the narrower one decides alike.
        const double larger = std::max(std::fabs(cu), std::fabs(cv));
        const bool far_from_centre = half_diagonal_ < larger;
        const double wide = far_from_centre ? 1.6 * (half_diagonal_ / larger) : 0.0;
        if (far_from_centre) {
            // Cheapest of all, before the exact angle: a rough one, and an
            // interval widened by far more than its error decides alike
            // once more.
            const double rough = rough_angle(cv, cu);
            const double rough_wide = wide + rough_angle_error;
            if (!arc_.meets(rough - rough_wide, rough + rough_wide)) return false;
            if (arc_.covers(rough - rough_wide, rough + rough_wide)) return true;
        }
        const double centre = std::atan2(cv, cu);
        if (far_from_centre) {
            if (!arc_.meets(centre - wide, centre + wide)) return false;
            if (arc_.covers(centre - wide, centre + wide)) return true;
        }
        const double distance = std::hypot(cu, cv);
        if (half_diagonal_ < distance) {
            const double spread = std::asin(half_diagonal_ / distance);
            if (!arc_.meets(centre - spread, centre + spread)) return false;
            if (arc_.covers(centre - spread, centre + spread)) return true;
        }
        double lo = 0, hi = 0;
        for (double du : {-0.5, 0.5})
            for (double dv : {-0.5, 0.5}) {
                const double a = wrap_pi(std::atan2((static_cast<double>(v) + dv) * ky_, (static_cast<double>(u) + du) * kx_) - centre);
                lo = std::min(lo, a);
                hi = std::max(hi, a);
            }
        return arc_.meets(centre + lo, centre + hi);
    }

private:
    // Far above the error of rough_angle (below 1.2e-5 rad), and well below the intervals it widens (1.6 h / m is
    // at least 0.8 / 640 rad for a cell of the screen around a centre on it).
    static constexpr double rough_angle_error = 1e-4;
    double kx_, ky_;
    double half_diagonal_;
    const ArcRange& arc_;
};

// Where the curve x^2 / rx^2 + y^2 / ry^2 = 1 crosses the grid line at
// distance t from the centre along one axis: the nearest whole offset along
// the other axis (radius along it `other`, along t's axis `own`).
std::int64_t crossing(std::int64_t t, int own, int other) {
    if (own == 0) return other;
    if (t >= 0 && t <= own) {
        // The same offset in double precision, from the exact whole number
        // own^2 - t^2: within 1e-8 of the true one, as the long double one
        // below is.  Unless it lies near a half, where the two might round
        // apart, its nearest whole number is theirs.
        const double root = std::sqrt(static_cast<double>(std::int64_t{own} * own - t * t));
        const double offset = static_cast<double>(other) * root / own;
        const double nearest = std::rint(offset);
        if (0.5 - std::fabs(offset - nearest) > 1e-6) return static_cast<std::int64_t>(nearest);
    }
    const long double q = static_cast<long double>(t) / own;
    return round_to_int(other * std::sqrt(std::max(0.0L, 1.0L - q * q)), 0, coordinate_limit);
}

}  // namespace

void Screen::draw_circle(Point centre, float radius, int colour, std::optional<float> start_angle,
                         std::optional<float> end_angle, std::optional<float> aspect) {
    const int attr = detail::drawing_colour(colour, foreground_);
    if (radius < 0) throw IllegalFunctionCall();
    for (const auto& angle : {start_angle, end_angle})
        if (angle && !(*angle >= 0 && *angle <= max_angle)) throw IllegalFunctionCall();
    const float a = std::fabs(aspect.value_or(1.0f));
    if (std::isnan(a)) throw IllegalFunctionCall();

    const long double r_units = window_.on ? static_cast<long double>(radius) * window_.sx : radius;
    const int r = round_to_int(r_units, 0, coordinate_limit);
    const int rx = a <= 1 ? r : round_to_int(static_cast<long double>(r) / a, 0, coordinate_limit);
    const int ry = a <= 1 ? round_to_int(static_cast<long double>(r) * a, 0, coordinate_limit) : r;
    const Pixel c = to_pixel(centre);

    const double start = start_angle.value_or(0.0f);
    const double end = end_angle.value_or(max_angle);
    const ArcRange arc(start, end);
    const ArcCells cells(rx, ry, arc);
    const bool whole = start <= 0 && end >= two_pi;

    // The end pixels of an arc, and the nearest kept outline pixel to each.
    struct End {
        Pixel at;
        Pixel nearest;
        std::int64_t distance = -1;
    };
    auto end_pixel = [&](double angle) {
        return Pixel{round_to_int(static_cast<long double>(c.x) + round_to_int(rx * std::cos(static_cast<long double>(angle)))),
                     round_to_int(static_cast<long double>(c.y) - round_to_int(ry * std::sin(static_cast<long double>(angle))))};
    };
    End ends[2] = {{end_pixel(start), {}, -1}, {end_pixel(end), {}, -1}};

    const auto value = static_cast<std::uint8_t>(attr);
    const int height = height_px();
    auto emit = [&](std::int64_t x, std::int64_t y) {
        if (x < 0 || x >= width_px || y < 0 || y >= height) return;
        if (!whole && !cells.cell_in_arc(x - c.x, c.y - y)) return;
        attrs_[static_cast<std::size_t>(y) * width_px + static_cast<std::size_t>(x)] = value;
        if (whole) return;
        for (End& e : ends) {
            const std::int64_t dist = std::max(x > e.at.x ? x - e.at.x : e.at.x - x, y > e.at.y ? y - e.at.y : e.at.y - y);
            if (e.distance < 0 || dist < e.distance) {
                e.distance = dist;
                e.nearest = Pixel{static_cast<int>(x), static_cast<int>(y)};
            }
        }
    };
    // The outline is the pixel nearest the curve on every row and on every
    // column it crosses: steep parts come from the rows, flat parts from the
    // columns, and together they are 8-connected.  Only the rows and columns
    // of the screen are visited.
    const std::int64_t y_first = std::max<std::int64_t>(0, std::int64_t{c.y} - ry);
    const std::int64_t y_last = std::min<std::int64_t>(height - 1, std::int64_t{c.y} + ry);
    // The columns' crossings lie within the radius too: no row outside these.
    mark_rows(y_first, y_last);
    for (std::int64_t y = y_first; y <= y_last; ++y) {
        const std::int64_t dx = crossing(y > c.y ? y - c.y : c.y - y, ry, rx);
        emit(c.x + dx, y);
        emit(c.x - dx, y);
    }
    const std::int64_t x_first = std::max<std::int64_t>(0, std::int64_t{c.x} - rx);
    const std::int64_t x_last = std::min<std::int64_t>(width_px - 1, std::int64_t{c.x} + rx);
    for (std::int64_t x = x_first; x <= x_last; ++x) {
        const std::int64_t dy = crossing(x > c.x ? x - c.x : c.x - x, rx, ry);
        emit(x, c.y + dy);
        emit(x, c.y - dy);
    }
    if (!whole) {
        // The arc's ends are lit and joined to it, so that lines drawn to
        // them close the outline.
        for (const End& e : ends) {
            plot(e.at, attr);
            if (e.distance > 1 && e.distance <= 3) pixel_line(e.at, e.nearest, attr);
        }
    }
    touch();
    last_pixel_ = c;
    last_point_ = centre;
}

}  // namespace knifeedge
