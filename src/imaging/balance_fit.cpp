// The balance curve's crossing: where to split it, which points to fit,
// the straight line (or the odd cubic, and either with a term in x^2 where
// the curve is lopsided) and its zero with the zero's standard error.
#include "imaging/balance_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace knifeedge::imaging {

namespace {

constexpr double linear_limit = 0.6;
constexpr double fit_limit = 0.9;
constexpr int most_each_side = 3;

int sign_of(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

struct Zero {
    bool found = false;
    double reading_mm = 0, slope_per_mm = 0, standard_error_mm = 0;
};

// B as a polynomial in x = knife - origin over the powers given (at most
// four), by least squares: its coefficients, the inverse of the normal
// equations' matrix and the residual sum of squares.
struct Polynomial {
    bool found = false;
    std::vector<int> powers;
    double c[4] = {}, inverse[4][4] = {}, rss = 0;
};

Polynomial polynomial_of(const std::vector<BalancePoint>& curve, const std::vector<int>& chosen, double origin,
                         const std::vector<int>& powers) {
    Polynomial fit;
    fit.powers = powers;
    const int k = static_cast<int>(powers.size());
    double m[4][8] = {}, v[4] = {};
    for (const int j : chosen) {
        const BalancePoint& p = curve[static_cast<std::size_t>(j)];
        double basis[4];
        for (int u = 0; u < k; ++u) basis[u] = std::pow(p.knife_mm - origin, powers[static_cast<std::size_t>(u)]);
        for (int u = 0; u < k; ++u) {
            v[u] += basis[u] * p.balance;
            for (int w = 0; w < k; ++w) m[u][w] += basis[u] * basis[w];
        }
    }
    // Gauss-Jordan on [M | I], pivoting on the largest of each column.
    for (int u = 0; u < k; ++u) m[u][k + u] = 1;
    for (int col = 0; col < k; ++col) {
        int pivot = col;
        for (int r = col + 1; r < k; ++r)
            if (std::abs(m[r][col]) > std::abs(m[pivot][col])) pivot = r;
        if (!(std::abs(m[pivot][col]) > 1e-300)) return fit;
        for (int w = 0; w < 2 * k; ++w) std::swap(m[col][w], m[pivot][w]);
        const double scale = m[col][col];
        for (int w = 0; w < 2 * k; ++w) m[col][w] /= scale;
        for (int r = 0; r < k; ++r) {
            if (r == col || m[r][col] == 0) continue;
            const double factor = m[r][col];
            for (int w = 0; w < 2 * k; ++w) m[r][w] -= factor * m[col][w];
        }
    }
    for (int u = 0; u < k; ++u)
        for (int w = 0; w < k; ++w) fit.inverse[u][w] = m[u][k + w];
    for (int u = 0; u < k; ++u)
        for (int w = 0; w < k; ++w) fit.c[u] += fit.inverse[u][w] * v[w];
    for (const int j : chosen) {
        const BalancePoint& p = curve[static_cast<std::size_t>(j)];
        double value = 0;
        for (int u = 0; u < k; ++u) value += fit.c[u] * std::pow(p.knife_mm - origin, powers[static_cast<std::size_t>(u)]);
        fit.rss += (p.balance - value) * (p.balance - value);
    }
    fit.found = true;
    return fit;
}

// A fitted polynomial's zero nearest x = 0, by Newton's method from the
// zero of its first two terms, with its slope there and the factor of the
// zero's variance (the gradient of B at x0 over the parameters, through
// their covariance, which the residual variance and the slope squared
// then scale).
struct PolynomialZero {
    double x0 = 0, slope = 0, variance = 0;
};

PolynomialZero zero_of_polynomial(const Polynomial& fit) {
    const int k = static_cast<int>(fit.powers.size());
    auto value = [&](double x, double& slope) {
        double f = 0;
        slope = 0;
        for (int u = 0; u < k; ++u) {
            const int e = fit.powers[static_cast<std::size_t>(u)];
            f += fit.c[u] * std::pow(x, e);
            if (e > 0) slope += fit.c[u] * e * std::pow(x, e - 1);
        }
        return f;
    };
    PolynomialZero zero;
    zero.x0 = -fit.c[0] / fit.c[1];
    for (int iteration = 0; iteration < 30; ++iteration) {
        const double f = value(zero.x0, zero.slope);
        if (zero.slope == 0) break;
        const double step = f / zero.slope;
        zero.x0 -= step;
        if (std::abs(step) < 1e-12) break;
    }
    value(zero.x0, zero.slope);
    double g[4];
    for (int u = 0; u < k; ++u) g[u] = std::pow(zero.x0, fit.powers[static_cast<std::size_t>(u)]);
    for (int u = 0; u < k; ++u)
        for (int w = 0; w < k; ++w) zero.variance += g[u] * fit.inverse[u][w] * g[w];
    return zero;
}

// The upper 10 % point of Fisher's F with 1 and `dof` degrees of freedom.
double f_ten_percent(int dof) {
    static constexpr double table[] = {39.86, 8.53, 5.54, 4.54, 4.06, 3.78, 3.59, 3.46, 3.36, 3.29};
    return dof <= 10 ? table[dof - 1] : 2.71 + 5.8 / dof;
}

// A lopsided curve: where diffraction makes one side of the crossing
// steeper than the other, a straight line (or the odd cubic) through its
// points misses its zero.  The term in x^2 is added when the points call
// for it (the F test at 10 %), and the zero is then the fuller curve's
// nearest the line's, among the points fitted; nullopt when it is not.
std::optional<Zero> lopsided_zero(const std::vector<BalancePoint>& curve, const std::vector<int>& chosen,
                                  double origin, const std::vector<int>& base_powers, double base_rss) {
    std::vector<int> powers = base_powers;
    powers.insert(powers.begin() + 2, 2);
    const int n = static_cast<int>(chosen.size());
    const int dof = n - static_cast<int>(powers.size());
    if (dof < 1) return std::nullopt;
    const Polynomial fit = polynomial_of(curve, chosen, origin, powers);
    if (!fit.found || !(fit.rss >= 0)) return std::nullopt;
    const double s2 = fit.rss / dof;
    if (!(base_rss - fit.rss > f_ten_percent(dof) * s2)) return std::nullopt;
    const PolynomialZero found = zero_of_polynomial(fit);
    const double x0 = found.x0, slope = found.slope;
    // The zero must stay among the points fitted.
    double lo = curve[static_cast<std::size_t>(chosen.front())].knife_mm, hi = lo;
    for (const int j : chosen) {
        lo = std::min(lo, curve[static_cast<std::size_t>(j)].knife_mm);
        hi = std::max(hi, curve[static_cast<std::size_t>(j)].knife_mm);
    }
    if (!(slope != 0) || !(origin + x0 >= lo && origin + x0 <= hi)) return std::nullopt;
    Zero zero;
    zero.found = true;
    zero.reading_mm = origin + x0;
    zero.slope_per_mm = slope;
    zero.standard_error_mm = std::sqrt(s2 * found.variance / (slope * slope));
    return zero;
}

// The zero of the curve through the points `chosen`: a straight line for
// fewer than five, else the cubic.
Zero zero_of(const std::vector<BalancePoint>& curve, const std::vector<int>& chosen) {
    Zero zero;
    // The straight line first: its zero is the origin of the cubic's x.
    double mean_x = 0, mean_y = 0;
    for (const int j : chosen) {
        mean_x += curve[static_cast<std::size_t>(j)].knife_mm;
        mean_y += curve[static_cast<std::size_t>(j)].balance;
    }
    const double count = static_cast<double>(chosen.size());
    mean_x /= count;
    mean_y /= count;
    double sxx = 0, sxy = 0;
    for (const int j : chosen) {
        const BalancePoint& p = curve[static_cast<std::size_t>(j)];
        sxx += (p.knife_mm - mean_x) * (p.knife_mm - mean_x);
        sxy += (p.knife_mm - mean_x) * (p.balance - mean_y);
    }
    if (!(sxx > 0) || sxy == 0) {
        return zero;
    }
    const double line_slope = sxy / sxx;
    const double origin = mean_x - mean_y / line_slope;
    zero.standard_error_mm = std::numeric_limits<double>::quiet_NaN();
    zero.found = true;
    if (chosen.size() < 5) {
        // B = a + b x about the line's own zero.
        double rss = 0;
        for (const int j : chosen) {
            const BalancePoint& p = curve[static_cast<std::size_t>(j)];
            const double residual = p.balance - (mean_y + line_slope * (p.knife_mm - mean_x));
            rss += residual * residual;
        }
        zero.reading_mm = origin;
        zero.slope_per_mm = line_slope;
        if (chosen.size() > 2) {
            const double offset = origin - mean_x;
            zero.standard_error_mm =
                std::sqrt(rss / (count - 2) / (line_slope * line_slope) * (1 / count + offset * offset / sxx));
        }
        if (const auto fuller = lopsided_zero(curve, chosen, origin, {0, 1}, rss)) return *fuller;
        return zero;
    }
    // B = a + b x + c x^3, x from the line's zero: the odd S of a slit's
    // shadow passing the openings.
    // Where the cubic cannot be fitted, the line's zero stands.
    zero.reading_mm = origin;
    zero.slope_per_mm = line_slope;
    const Polynomial cubic = polynomial_of(curve, chosen, origin, {0, 1, 3});
    if (!cubic.found) return zero;
    const PolynomialZero found = zero_of_polynomial(cubic);
    const double x0 = found.x0, slope = found.slope;
    zero.reading_mm = origin + x0;
    zero.slope_per_mm = slope;
    const double s2 = cubic.rss / (count - 3);
    // The curve's form is a choice too: the line's zero (the origin) and
    // the cubic's differ by x0 where the S is lopsided, and that
    // difference is part of the zero's uncertainty.
    if (slope != 0) zero.standard_error_mm = std::sqrt(s2 * found.variance / (slope * slope) + x0 * x0);
    if (const auto fuller = lopsided_zero(curve, chosen, origin, {0, 1, 3}, cubic.rss)) return *fuller;
    return zero;
}

}  // namespace

int slope_sign_of(const std::vector<BalancePoint>& curve) {
    if (curve.size() < 2) return 0;
    double mean_x = 0, mean_y = 0;
    for (const BalancePoint& p : curve) {
        mean_x += p.knife_mm;
        mean_y += p.balance;
    }
    mean_x /= static_cast<double>(curve.size());
    mean_y /= static_cast<double>(curve.size());
    double sxy = 0;
    for (const BalancePoint& p : curve) sxy += (p.knife_mm - mean_x) * (p.balance - mean_y);
    return sign_of(sxy);
}

BalanceFit fit_balance(std::vector<BalancePoint>& curve, int slope_sign) {
    std::sort(curve.begin(), curve.end(),
              [](const BalancePoint& a, const BalancePoint& b) { return a.knife_mm < b.knife_mm; });
    for (BalancePoint& p : curve) p.fitted = false;
    BalanceFit fit;
    const int n = static_cast<int>(curve.size());
    if (slope_sign == 0) slope_sign = slope_sign_of(curve);
    if (n < 2 || slope_sign == 0) return fit;
    // The split with most points on their expected side: below zero before
    // it, above after it (for a rising curve).
    int best_split = -1, best_score = -1;
    for (int split = 0; split + 1 < n; ++split) {
        int score = 0;
        for (int j = 0; j < n; ++j) {
            const int expected = j <= split ? -slope_sign : slope_sign;
            if (sign_of(curve[static_cast<std::size_t>(j)].balance) == expected) ++score;
        }
        const bool crosses = sign_of(curve[static_cast<std::size_t>(split)].balance) != slope_sign &&
                             sign_of(curve[static_cast<std::size_t>(split + 1)].balance) != -slope_sign;
        if (crosses && score > best_score) {
            best_score = score;
            best_split = split;
        }
    }
    if (best_split < 0) return fit;
    fit.bracketed = true;
    // The points next to the crossing, each side in turn.
    std::vector<int> chosen;
    for (const int direction : {-1, 1}) {
        int taken = 0;
        for (int j = direction < 0 ? best_split : best_split + 1; j >= 0 && j < n && taken < most_each_side;
             j += direction) {
            const double b = std::abs(curve[static_cast<std::size_t>(j)].balance);
            if (b > linear_limit && (taken >= 2 || b > fit_limit)) break;
            chosen.push_back(j);
            ++taken;
        }
        if (taken == 0) chosen.push_back(direction < 0 ? best_split : best_split + 1);
    }
    const Zero zero = zero_of(curve, chosen);
    if (!zero.found) {
        fit.bracketed = false;
        return fit;
    }
    for (const int j : chosen) curve[static_cast<std::size_t>(j)].fitted = true;
    fit.fitted_points = static_cast<int>(chosen.size());
    fit.reading_mm = zero.reading_mm;
    fit.slope_per_mm = zero.slope_per_mm;
    fit.standard_error_mm = zero.standard_error_mm;
    // The jackknife over the fitted points holds what the scatter about one
    // curve does not: how much the zero owes to the choice of points and of
    // the curve's form.  The larger of the two is the standard error.
    if (chosen.size() >= 4) {
        std::vector<double> zeros;
        for (std::size_t k = 0; k < chosen.size(); ++k) {
            std::vector<int> fewer;
            for (std::size_t j = 0; j < chosen.size(); ++j)
                if (j != k) fewer.push_back(chosen[j]);
            const Zero z = zero_of(curve, fewer);
            if (z.found) zeros.push_back(z.reading_mm);
        }
        if (zeros.size() == chosen.size()) {
            double mean = 0;
            for (const double z : zeros) mean += z;
            mean /= static_cast<double>(zeros.size());
            double sum = 0;
            for (const double z : zeros) sum += (z - mean) * (z - mean);
            const double n = static_cast<double>(zeros.size());
            const double jackknife = std::sqrt((n - 1) / n * sum);
            if (!(fit.standard_error_mm >= jackknife)) fit.standard_error_mm = jackknife;
        }
    }
    return fit;
}

}  // namespace knifeedge::imaging
