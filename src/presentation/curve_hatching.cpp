// The hatching under the profile: from each zone's inner edge, a vertical
// line from the x axis up to the profile every 1.998 world units, the tops
// rising linearly by the zone's dh across the zone.  The plot_height column
// carries the running top and keeps the last one of each zone.
//
// Typed radii can put a zone's inner edge anywhere, also millions of units
// left of the screen or so far that adding a step no longer changes x.  Lines
// left of the screen draw nothing, so they are stepped over without drawing,
// many at once where x and the top move alike from step to step (to the
// same floats as one by one); where x has stopped growing, it jumps to the
// same steps just left of the screen, so every loop ends and what is
// visible is still the hatching of that zone.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "presentation/curve_parts.h"

namespace knifeedge {

namespace {

constexpr float hatch_step = 1.998f;
// The whole hatching ends once a step reaches this x (the right edge).
constexpr float hatch_end_x = 255;

enum class ZoneEnd { next_zone, hatching_done };

// A vertical line at world x left of pixel column 0 is clipped away
// entirely.  Lines far left are told apart without mapping each of them: the
// mapping grows with x, so every x below one that lands left of the screen
// does too.
class LeftOfScreen {
public:
    explicit LeftOfScreen(const Screen& screen) : screen_(screen) {
        if (screen.to_pixel(Point{bound_, 0}).x >= 0) bound_ = -std::numeric_limits<float>::infinity();
    }
    bool operator()(float x) const { return x < bound_ || screen_.to_pixel(Point{x, 0}).x < 0; }
    // Every x below it lies left of the screen.
    float bound() const { return bound_; }

private:
    const Screen& screen_;
    float bound_ = -1;
};

// x is finite, far left, and x + step == x: move it by a whole number of
// steps to just left of the screen (the remainder of x over the step, which
// is exact, less one step) and raise the top by as many steps.
void jump_towards_screen(float& x, float& top, long double rise_per_step) {
    const long double landed = std::fmod(static_cast<long double>(x), hatch_step) - hatch_step;
    const long double steps = (landed - x) / hatch_step;
    x = static_cast<float>(landed);
    top = static_cast<float>(top + steps * rise_per_step);
}

// A float stepped on by a long double `add`, the sum rounded to long double
// and then to a float at every step, moves alike for as long as its start
// and its sum stay in the binade of the floats 2^b <= |v| < 2^(b+1): there
// both lie on the long double grid of that binade, so the sum rounds to
// the same amount over the start at every step, and that amount rounds to
// the same multiple of the float spacing, unless it lies halfway between
// two (the rounding to even may then take either).  From `value`, whose
// step gave `stepped`, that move, or none for a value outside any binade
// or a move halfway.
std::optional<long double> alike_move(float value, float stepped, long double add) {
    if (!std::isnormal(value) || !std::isfinite(stepped)) return std::nullopt;
    const long double spacing = std::ldexp(1.0L, std::ilogb(value) - (std::numeric_limits<float>::digits - 1));
    const long double sum = value + add;
    const long double halves = 2 * (sum - value) / spacing;
    if (halves == std::floor(halves) && std::fmod(halves, 2.0L) != 0) return std::nullopt;
    return static_cast<long double>(stepped) - value;
}

// Whether the step from `start` by `add` starts and ends its sum strictly
// inside the binade, on the side of zero that `negative` names (the sum is
// compared as rounded; it rounds inside only when it lies inside).  Along
// a straight line of starts, those that pass are one stretch.
bool inside_binade(long double start, long double add, int binade, bool negative) {
    const long double low = std::ldexp(1.0L, binade);
    const long double high = 2 * low;
    const long double start_size = negative ? -start : start;
    const long double sum_size = negative ? -(start + add) : start + add;
    return start_size >= low && start_size < high && sum_size > low && sum_size < high;
}

// The far-left steps from x and top (their steps gave next_x and
// next_top; top_still: the same bits) that can go at once: x and the top
// each move alike (a top that a step leaves as it is, a NaN too, stays so
// at every further step), x starts left of bound and ends left of outer_x
// (none of them ends the zone).  Their number, 0 where they do not move
// alike.
long long steps_at_once(float x, float next_x, float top, float next_top, bool top_still, long double rise_per_step,
                        float bound, long double outer_x) {
    const long double step = hatch_step;
    const std::optional<long double> dx = alike_move(x, next_x, step);
    if (!dx || !(*dx > 0)) return 0;
    const std::optional<long double> dtop = top_still ? 0.0L : alike_move(top, next_top, rise_per_step);
    if (!dtop) return 0;
    const int x_binade = std::ilogb(x);
    const int top_binade = *dtop != 0 ? std::ilogb(top) : 0;
    const auto takes = [&](long long k) {
        const long double start_x = x + k * *dx;
        if (!(start_x < bound && start_x + *dx < outer_x && inside_binade(start_x, step, x_binade, true))) return false;
        return *dtop == 0 || inside_binade(top + k * *dtop, rise_per_step, top_binade, top < 0);
    };
    // The steps that go are k = 0 .. n - 1: x and the top move on straight
    // lines, so those inside the bounds are the first ones.
    if (!takes(0)) return 0;
    long long inside = 0;
    long long outside = 1LL << 40;
    if (takes(outside)) return outside;
    while (outside - inside > 1) {
        const long long middle = inside + (outside - inside) / 2;
        (takes(middle) ? inside : outside) = middle;
    }
    return outside;
}

// Steps x and the top on while x lies below `bound`, left of the screen
// where nothing is drawn, and a step still moves x: the steps of the zone's
// loop, one rounding each, with x and the top held in registers (far left a
// zone takes millions of them).  Where both move alike for many steps,
// those go at once.  Stops there, or where the zone or the hatching ends,
// which it returns.
std::optional<ZoneEnd> step_far_left(float& x, float& top, long double rise_per_step, float bound,
                                     long double outer_x) {
    float far_x = x;
    float far_top = top;
    std::optional<ZoneEnd> end;
    // After a look for steps to take at once that found none, the next
    // look comes after twice as many single steps as the last time, up to
    // 4096: where x or the top keep from moving alike (a top grown to
    // infinity, say), the looks would cost more than the steps.
    long long single_steps = 0;
    long long single_steps_after_look = 1;
    while (far_x < bound) {
        const float next = static_cast<float>(far_x + static_cast<long double>(hatch_step));
        if (next == far_x) break;
        const float next_top = static_cast<float>(far_top + rise_per_step);
        if (single_steps > 0) {
            --single_steps;
        } else {
            const bool top_still = std::bit_cast<std::uint32_t>(next_top) == std::bit_cast<std::uint32_t>(far_top);
            const long long n = steps_at_once(far_x, next, far_top, next_top, top_still, rise_per_step, bound, outer_x);
            if (n > 1) {
                far_x = static_cast<float>(far_x + n * (static_cast<long double>(next) - far_x));
                if (!top_still) far_top = static_cast<float>(far_top + n * (static_cast<long double>(next_top) - far_top));
                single_steps_after_look = 1;
                continue;
            }
            single_steps = single_steps_after_look;
            if (single_steps_after_look < 4096) single_steps_after_look *= 2;
        }
        far_x = next;
        far_top = next_top;
        if (!(far_x < outer_x)) {
            end = ZoneEnd::next_zone;
            break;
        }
        if (!(far_x < hatch_end_x)) {
            end = ZoneEnd::hatching_done;
            break;
        }
    }
    x = far_x;
    top = far_top;
    return end;
}

ZoneEnd hatch_zone(Screen& screen, const LeftOfScreen& left_of_screen, Run& run, int zone) {
    ZoneTable& zones = run.zones;
    const float scale = run.summary.graph_x_scale;
    // The running top is kept here and stored in the zone's row at the end.
    float top = zone > 1 ? static_cast<float>(zones.height[zone - 1] + 80.0L) : 80.0f;
    const auto ended = [&](ZoneEnd end) {
        zones.plot_height[zone] = top;
        return end;
    };

    const long double outer_x = static_cast<long double>(zones.outer_radius[zone]) * scale;
    const long double width_x = static_cast<long double>(zones.zone_width[zone]) * scale;
    // A zone of no width has a single line and nothing to rise over.
    const long double rise_per_step = width_x != 0 ? zones.dh[zone] / width_x * hatch_step : 0;
    float x = static_cast<float>(outer_x - width_x);

    for (;;) {
        if (const auto end = step_far_left(x, top, rise_per_step, left_of_screen.bound(), outer_x)) return ended(*end);
        if (!left_of_screen(x)) screen.draw_line(Point{x, 0}, Offset{0, std::floor(top)});
        const float next = static_cast<float>(x + static_cast<long double>(hatch_step));
        if (next == x && x < 0) {
            if (!std::isfinite(x)) return ended(ZoneEnd::next_zone);
            jump_towards_screen(x, top, rise_per_step);
        } else {
            x = next;
            top = static_cast<float>(top + rise_per_step);
        }
        if (!(x < outer_x)) return ended(ZoneEnd::next_zone);
        if (!(x < hatch_end_x)) return ended(ZoneEnd::hatching_done);
    }
}

}  // namespace

void hatch_profile(Screen& screen, Run& run) {
    const float last_zone = zone_loop_bound(run.mirror.zone_count);
    const LeftOfScreen left_of_screen(screen);
    for (float zone = 1; zone <= last_zone; ++zone)
        if (hatch_zone(screen, left_of_screen, run, zone_row(zone)) == ZoneEnd::hatching_done) return;
}

}  // namespace knifeedge
