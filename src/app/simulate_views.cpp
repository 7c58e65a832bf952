// A view's values in; the surface of the run, the checks of the values
// against the mirror, the optics library's image made into picture bytes
// (the Couder mask's openings drawn in colour over it) and the figures out.
#include "app/simulate_views.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "analysis/test_record.h"
#include "reduction/shortest_text.h"
#include "optics/couder_mask.h"
#include "optics/shadowgram.h"
#include "optics/star_views.h"
#include "optics/tester_diffraction.h"

namespace knifeedge {
namespace {

std::optional<double> number(std::string_view text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.*f", decimals, v);
    return text;
}

bool tester_view(ViewKind k) { return k == ViewKind::foucault || k == ViewKind::ronchi; }

// The knife's stage within R/20 of the centre of curvature.
double stage_range_mm(const optics::Surface& mirror) { return mirror.radius_of_curvature_mm() / 20; }

// The light's half width in the knife plane along the cut: the farthest
// landing of the rays over the cut's diameter, plus the source's width.
double light_half_width_mm(const optics::Surface& mirror, const optics::Tester& tester) {
    double widest = 0;
    const double edge = mirror.diameter_mm() / 2;
    for (int i = -100; i <= 100; ++i) {
        const double x = edge * i / 100.0;
        const double at = optics::landing_x_mm(mirror, tester, x, 0);
        if (std::isfinite(at)) widest = std::max(widest, std::fabs(at));
    }
    return widest + tester.source_width_mm;
}

// The radii along the cut whose normals meet the axis at the stage.
std::vector<double> nulled_radii_mm(const optics::Surface& mirror, double offset_mm) {
    std::vector<double> radii;
    const double edge = mirror.diameter_mm() / 2;
    const int steps = 2000;
    const auto f = [&](double r) { return optics::null_offset_mm(mirror, r) - offset_mm; };
    double r0 = edge / steps, f0 = f(r0);
    for (int i = 2; i <= steps; ++i) {
        const double r1 = edge * i / steps, f1 = f(r1);
        if ((f0 < 0) != (f1 < 0)) {
            double lo = r0, hi = r1;
            for (int k = 0; k < 50; ++k) {
                const double mid = (lo + hi) / 2;
                ((f(mid) < 0) == (f0 < 0) ? lo : hi) = mid;
            }
            radii.push_back((lo + hi) / 2);
        }
        r0 = r1;
        f0 = f1;
    }
    return radii;
}

std::uint8_t byte_of(float grey) {
    const float g = std::clamp(grey, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(g * 255.0f));
}

// The image's grey, with the openings' edges of the Couder mask in red.
Picture picture_of(const optics::GreyImage& image, const optics::CouderMask* mask) {
    Picture p;
    p.width_px = image.frame.width_px;
    p.height_px = image.frame.height_px;
    p.channels = mask ? 3 : 1;
    p.bytes.resize(image.grey.size() * p.channels);
    for (int row = 0; row < p.height_px; ++row) {
        for (int column = 0; column < p.width_px; ++column) {
            const std::size_t i = static_cast<std::size_t>(row) * p.width_px + column;
            const std::uint8_t g = byte_of(image.grey[i]);
            if (!mask) {
                p.bytes[i] = g;
                continue;
            }
            const auto zone = [&](int c, int r) {
                return mask->zone_at(image.frame.x_mm(c), image.frame.y_mm(r));
            };
            const int here = zone(column, row);
            const bool edge = here != 0 && (zone(column - 1, row) != here || zone(column + 1, row) != here ||
                                            zone(column, row - 1) != here || zone(column, row + 1) != here);
            p.bytes[3 * i] = edge ? 255 : g;
            p.bytes[3 * i + 1] = edge ? 48 : g;
            p.bytes[3 * i + 2] = edge ? 48 : g;
        }
    }
    return p;
}

// A stored float as the shortest decimal that reads back as it.
double stored(float v) {
    const std::string text = shortest_text(v);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

nlohmann::json mirror_json(const optics::Surface& mirror) {
    return {{"diameter_mm", mirror.diameter_mm()},
            {"radius_of_curvature_mm", mirror.radius_of_curvature_mm()},
            {"conic", mirror.conic()}};
}

bool tester_figures(const Run& run, const optics::Surface& mirror, const SimulateView& view,
                    const optics::Tester& tester, SimulateResult& result) {
    nlohmann::json& f = result.figures;
    f["mirror"] = mirror_json(mirror);
    f["model"] = view.settings.diffraction ? "diffraction" : "geometric";
    f["offset_mm"] = view.offset_mm;
    f["source"] = {{"shape", tester.source == optics::SourceShape::slit ? "slit" : "pinhole"},
                   {"width_mm", tester.source_width_mm}};
    std::string& s = result.summary;
    if (view.kind == ViewKind::foucault) {
        f["view"] = "foucault";
        f["cut_mm"] = view.cut_mm;
        s = "Foucault, the knife at " + fixed(view.offset_mm, 4) + " mm, its edge at " + fixed(view.cut_mm, 4) +
            " mm\n";
        nlohmann::json zones = nlohmann::json::array();
        for (const optics::ZoneOpenings& z : optics::couder_mask(run).zones) {
            const double null = optics::null_offset_mm(mirror, z.mean_mm);
            zones.push_back({{"zone", z.zone},
                             {"inner_mm", z.inner_mm},
                             {"outer_mm", z.outer_mm},
                             {"mean_radius_mm", z.mean_mm},
                             {"null_offset_mm", null},
                             {"reading_mm", stored(run.zones.reading[z.zone])}});
            s += "  zone " + std::to_string(z.zone) + " at " + fixed(z.mean_mm, 2).substr(1) + " mm nulls at " +
                 fixed(null, 4) + " mm (its reading " + fixed(run.zones.reading[z.zone], 3) + " mm)\n";
        }
        f["zones"] = zones;
        const std::vector<double> radii = nulled_radii_mm(mirror, view.offset_mm);
        f["nulled_radii_mm"] = radii;
        s += "  the knife nulls the radii";
        if (radii.empty()) s += ": none";
        for (double r : radii) s += " " + fixed(r, 2).substr(1) + " mm";
        s += "\n";
    } else {
        f["view"] = "ronchi";
        f["lines_per_mm"] = view.lines_per_mm;
        const double period = 1 / view.lines_per_mm;
        const double edge = mirror.diameter_mm() / 2;
        const double span = optics::landing_x_mm(mirror, tester, edge, 0) - optics::landing_x_mm(mirror, tester, -edge, 0);
        f["bands_across"] = std::fabs(span) / period;
        s = "Ronchi, " + fixed(view.lines_per_mm * optics::mm_per_inch, 1).substr(1) + " lines per inch at " +
            fixed(view.offset_mm, 3) + " mm: " + fixed(std::fabs(span) / period, 1).substr(1) +
            " periods across the mirror\n";
    }
    return true;
}


// A blank picture; panels are copied into it.
Picture blank(int width_px, int height_px, int channels) {
    Picture p;
    p.width_px = width_px;
    p.height_px = height_px;
    p.channels = channels;
    p.bytes.assign(static_cast<std::size_t>(width_px) * height_px * channels, 0);
    return p;
}

// The image's grey (to the power `gamma`) at column x0, row y0 of the picture.
void put(Picture& p, const optics::GreyImage& image, int x0, int y0, double gamma = 1) {
    for (int row = 0; row < image.frame.height_px; ++row)
        for (int column = 0; column < image.frame.width_px; ++column) {
            const float g = image.at(column, row);
            const std::uint8_t b = byte_of(gamma == 1 ? g : static_cast<float>(std::pow(std::max(0.0f, g), gamma)));
            const std::size_t i = (static_cast<std::size_t>(y0 + row) * p.width_px + x0 + column) * p.channels;
            for (int c = 0; c < p.channels; ++c) p.bytes[i + c] = b;
        }
}

// A curve of y in 0..1 over the panel at x0 (width w, height h), in colour.
void plot(Picture& p, int x0, int w, int h, const std::vector<double>& y, std::array<std::uint8_t, 3> colour) {
    const auto dot = [&](int x, int yy) {
        if (x < x0 || x >= x0 + w || yy < 0 || yy >= h) return;
        const std::size_t i = (static_cast<std::size_t>(yy) * p.width_px + x) * 3;
        for (int c = 0; c < 3; ++c) p.bytes[i + c] = colour[c];
    };
    const int margin = std::max(2, h / 16);
    const auto at = [&](double v) { return h - 1 - margin - static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * (h - 1 - 2 * margin))); };
    const int n = static_cast<int>(y.size());
    for (int x = 0; x < w - 2 * margin; ++x) {
        const double t = static_cast<double>(x) / std::max(1, w - 2 * margin - 1) * (n - 1);
        const int i = std::min(n - 2, static_cast<int>(t));
        const double v = y[i] + (y[i + 1] - y[i]) * (t - i);
        const int yy = at(v);
        dot(x0 + margin + x, yy);
        dot(x0 + margin + x, yy + 1);
    }
}

// The frame of a plot: its axes, and lines at each quarter.
void axes(Picture& p, int x0, int w, int h) {
    const int margin = std::max(2, h / 16);
    for (int x = x0 + margin; x < x0 + w - margin; ++x)
        for (int q = 0; q <= 4; ++q) {
            const int yy = h - 1 - margin - q * (h - 1 - 2 * margin) / 4;
            const std::size_t i = (static_cast<std::size_t>(yy) * p.width_px + x) * 3;
            const std::uint8_t level = q == 0 ? 160 : 60;
            for (int c = 0; c < 3; ++c) p.bytes[i + c] = level;
        }
    for (int yy = margin; yy < h - margin; ++yy) {
        const std::size_t i = (static_cast<std::size_t>(yy) * p.width_px + x0 + margin) * 3;
        for (int c = 0; c < 3; ++c) p.bytes[i + c] = 160;
    }
}

nlohmann::json three(const double (&v)[3]) { return nlohmann::json::array({v[0], v[1], v[2]}); }

bool star_view(const optics::Surface& mirror, const SimulateView& view, bool picture, SimulateResult& result,
               std::string& error) {
    optics::StarOptions options;
    if (view.settings.obstruction_mm >= mirror.diameter_mm()) {
        error = "the obstruction of " + fixed(view.settings.obstruction_mm, 1).substr(1) +
                " mm is not smaller than the mirror";
        return false;
    }
    options.obstruction = view.settings.obstruction_mm / mirror.diameter_mm();
    options.against_target = view.settings.against_target;
    const int side = view.settings.size_px;
    nlohmann::json& f = result.figures;
    f["mirror"] = mirror_json(mirror);
    f["obstruction_mm"] = view.settings.obstruction_mm;
    f["against"] = view.settings.against_target ? "target" : "paraboloid";
    try {
        const optics::StarFigures figures = optics::star_figures(mirror, options);
        f["strehl"] = figures.strehl;
        f["best_focus_mm"] = figures.best_focus_mm;
        f["encircled_energy"] = {{"radii_lambda_n", three(optics::figure_radii_lambda_n)},
                                 {"mirror", three(figures.encircled_energy)},
                                 {"perfect", three(figures.perfect_encircled_energy)}};
        f["mtf"] = {{"nu_over_cutoff", three(optics::figure_frequencies)},
                    {"mirror", three(figures.mtf)},
                    {"perfect", three(figures.perfect_mtf)}};
        std::string& s = result.summary;
        s = "the star against the " + std::string(view.settings.against_target ? "target conic" : "paraboloid") +
            ": Strehl " + fixed(figures.strehl, 3).substr(1) + " at best focus, " +
            fixed(figures.best_focus_mm, 4) + " mm from the paraxial focus\n  encircled energy";
        for (int i = 0; i < 3; ++i)
            s += " " + fixed(100 * figures.encircled_energy[i], 1).substr(1) + " % (perfect " +
                 fixed(100 * figures.perfect_encircled_energy[i], 1).substr(1) + " %) at " +
                 fixed(optics::figure_radii_lambda_n[i], 2).substr(1) + " lambda N" + (i < 2 ? "," : "\n");
        s += "  MTF";
        for (int i = 0; i < 3; ++i)
            s += " " + fixed(figures.mtf[i], 3).substr(1) + " (perfect " + fixed(figures.perfect_mtf[i], 3).substr(1) +
                 ") at " + fixed(optics::figure_frequencies[i], 2).substr(1) + " of the cut-off" + (i < 2 ? "," : "\n");
        if (view.kind == ViewKind::star) {
            const double waves = view.defocus_in_mm ? optics::star_defocus_waves(mirror, options, view.defocus)
                                                    : view.defocus;
            f["view"] = "star";
            f["defocus_waves"] = std::fabs(waves);
            f["defocus_mm"] = std::fabs(view.defocus_in_mm ? view.defocus
                                                           : view.defocus / optics::star_defocus_waves(mirror, options, 1));
            s += "  the star " + fixed(std::fabs(waves), 2).substr(1) + " waves P-V inside and outside focus\n";
            if (picture) {
                const int panel = std::max(1, side / 2);
                result.picture = blank(2 * panel, 2 * panel, 1);
                for (int r = 0; r < 2; ++r)
                    for (int c = 0; c < 2; ++c)
                        put(result.picture,
                            optics::star_image(mirror, options, (c == 0 ? -1 : 1) * std::fabs(waves), panel, r == 1),
                            c * panel, r * panel);
            }
        } else if (view.kind == ViewKind::psf) {
            f["view"] = "psf";
            if (picture) {
                const int panel = std::max(1, side / 2);
                result.picture = blank(2 * panel, panel, 1);
                put(result.picture, optics::star_image(mirror, options, 0, panel, false), 0, 0, 0.5);
                put(result.picture, optics::star_image(mirror, options, 0, panel, true), panel, 0, 0.5);
            }
        } else {
            f["view"] = "mtf";
            if (picture) {
                const int panel = std::max(8, side / 2);
                const optics::StarCurves curves = optics::star_curves(mirror, options);
                result.picture = blank(2 * panel, panel, 3);
                axes(result.picture, 0, panel, panel);
                axes(result.picture, panel, panel, panel);
                plot(result.picture, 0, panel, panel, curves.perfect_mtf, {170, 170, 170});
                plot(result.picture, 0, panel, panel, curves.mtf, {255, 48, 48});
                plot(result.picture, panel, panel, panel, curves.perfect_encircled_energy, {170, 170, 170});
                plot(result.picture, panel, panel, panel, curves.encircled_energy, {255, 48, 48});
            }
        }
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace

std::optional<SimulateView> parse_view(ViewKind kind, std::string_view text, const SimulateSettings& settings,
                                       std::string& error) {
    SimulateView v;
    v.kind = kind;
    v.settings = settings;
    const auto bad = [&](std::string line) {
        error = std::move(line);
        return std::nullopt;
    };
    const std::size_t colon = text.find(':');
    if (kind == ViewKind::foucault) {
        const auto d = number(text.substr(0, colon));
        const auto k = colon == std::string_view::npos ? std::optional<double>(0) : number(text.substr(colon + 1));
        if (!d || !k) return bad("--foucault takes D[:K], the knife's offset and cut in mm, not \"" + std::string(text) + "\"");
        v.offset_mm = *d;
        v.cut_mm = *k;
    } else if (kind == ViewKind::ronchi) {
        if (colon == std::string_view::npos)
            return bad("--ronchi takes LPI:D, lines per inch (or N/mm) and the offset in mm, not \"" + std::string(text) + "\"");
        std::string_view lines = text.substr(0, colon);
        const bool per_mm = lines.size() > 3 && lines.substr(lines.size() - 3) == "/mm";
        if (per_mm) lines.remove_suffix(3);
        const auto n = number(lines);
        const auto d = number(text.substr(colon + 1));
        if (!n || !d || *n <= 0)
            return bad("--ronchi takes LPI:D, lines per inch (or N/mm) and the offset in mm, not \"" + std::string(text) + "\"");
        v.lines_per_mm = per_mm ? *n : *n / optics::mm_per_inch;
        v.offset_mm = *d;
    } else if (kind == ViewKind::star) {
        std::string_view amount = text;
        v.defocus_in_mm = amount.size() > 2 && amount.substr(amount.size() - 2) == "mm";
        if (v.defocus_in_mm) amount.remove_suffix(2);
        const auto d = number(amount);
        if (!d) return bad("--star takes the defocus in waves P-V, or in mm as 1.5mm, not \"" + std::string(text) + "\"");
        v.defocus = *d;
    }
    if (tester_view(kind)) {
        if (settings.obstruction_mm != 0 || settings.against_target)
            return bad("--obstruction and --against-target go with --star, --psf and --mtf");
    } else if (settings.mask) {
        return bad("--mask goes with --foucault and --ronchi");
    }
    return v;
}

bool simulate_view(const Run& run, const SimulateView& view, bool picture, SimulateResult& result, std::string& error) {
    std::optional<optics::Surface> mirror;
    try {
        mirror.emplace(run);
    } catch (const std::invalid_argument& e) {
        error = std::string("the mirror makes no surface: ") + e.what();
        return false;
    }
    const int side = view.settings.size_px;
    const std::size_t bytes_per_px = optics::grey_pixel_bytes + 3;
    if (!optics::image_fits(side, side) ||
        static_cast<std::size_t>(side) * side > optics::max_image_bytes / bytes_per_px) {
        error = "a picture of " + std::to_string(side) + " x " + std::to_string(side) +
                " pixels would take more than 256 MiB";
        return false;
    }
    if (!tester_view(view.kind)) return star_view(*mirror, view, picture, result, error);
    const optics::Tester tester{view.offset_mm, view.settings.source_width_mm, view.settings.source};
    const double range = stage_range_mm(*mirror);
    if (std::fabs(view.offset_mm) > range) {
        error = "the knife at " + fixed(view.offset_mm, 3) + " mm is past the mirror's range, " + fixed(-range, 1) +
                " to " + fixed(range, 1) + " mm (R/20) from the centre of curvature";
        return false;
    }
    if (view.kind == ViewKind::foucault) {
        const double light = light_half_width_mm(*mirror, tester);
        if (std::fabs(view.cut_mm) > light) {
            error = "the knife's edge at " + fixed(view.cut_mm, 3) + " mm is past the light in the knife plane, " +
                    fixed(-light, 3) + " to " + fixed(light, 3) + " mm";
            return false;
        }
    }
    if (view.settings.diffraction) {
        const std::string refusal = optics::diffraction_grid_refusal(
            optics::diffraction_grid(*mirror, tester, optics::DiffractionOptions{}.wavelength_mm, side));
        if (!refusal.empty()) {
            error = refusal;
            return false;
        }
    }
    tester_figures(run, *mirror, view, tester, result);
    if (!picture) return true;
    const optics::Knife knife{view.cut_mm};
    const optics::Grating grating{1 / view.lines_per_mm, 0};
    optics::GreyImage image;
    try {
        if (view.settings.diffraction)
            image = view.kind == ViewKind::foucault
                        ? optics::diffraction_foucault_image(*mirror, tester, knife, side, side)
                        : optics::diffraction_ronchi_image(*mirror, tester, grating, side, side);
        else
            image = view.kind == ViewKind::foucault ? optics::foucault_image(*mirror, tester, knife, side, side)
                                                    : optics::ronchi_image(*mirror, tester, grating, side, side);
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    const optics::CouderMask mask = optics::couder_mask(run);
    result.picture = picture_of(image, view.settings.mask ? &mask : nullptr);
    return true;
}

}  // namespace knifeedge
