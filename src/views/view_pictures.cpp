// A view's values and the mirror's surface in; the checks of the values
// against the mirror, and the optics library's image made into picture
// bytes (the Couder mask's openings drawn in colour over it, the star's
// four panels, the curves of MTF and encircled energy on their axes) out.
#include "views/view_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "optics/couder_mask.h"
#include "optics/shadowgram.h"
#include "optics/star_views.h"
#include "optics/tester_diffraction.h"

namespace knifeedge {
namespace {

// The sign is always written, which suits the plus and minus ranges in the refusals; where a plain
// size is wanted the caller cuts the first character off.
std::string fixed(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%+.*f", decimals, v);
    return text;
}

// The knife's stage within R/20 of the centre of curvature.
double stage_range_mm(const optics::Surface& mirror) { return mirror.radius_of_curvature_mm() / 20; }

// The light's half width in the knife plane along the cut: the farthest
// landing of the rays over the cut's diameter, plus the source's width.
double light_half_width_mm(const optics::Surface& mirror, const optics::Tester& tester) {
    // Starting from zero means that if no ray lands at a finite place, the result is the source's
    // width alone.
    double widest = 0;
    const double edge = mirror.diameter_mm() / 2;
    // 201 points from edge to edge, both edges and the centre included, all on the diameter y = 0.
    for (int i = -100; i <= 100; ++i) {
        const double x = edge * i / 100.0;
        const double at = optics::landing_x_mm(mirror, tester, x, 0);
        // One infinite landing would make the width infinite, and view_refusal would then accept
        // any cut.
        if (std::isfinite(at)) widest = std::max(widest, std::fabs(at));
    }
    return widest + tester.source_width_mm;
}

// Shared by the check and the drawing, so view_refusal judges the same offset and source that
// tester_picture draws with.
optics::Tester tester_of(const SimulateView& view) {
    return optics::Tester{view.offset_mm, view.settings.source_width_mm, view.settings.source};
}

std::uint8_t byte_of(float grey) {
    // Clamping comes before the conversion, so a grey above 1 becomes 255 instead of wrapping
    // round to a dark byte. A grey of 0.5 gives 127.5, rounded to 128.
    const float g = std::clamp(grey, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(std::lround(g * 255.0f));
}

// The image's grey, with the openings' edges of the Couder mask in red.
Picture picture_of(const optics::GreyImage& image, const optics::CouderMask* mask) {
    Picture p;
    p.width_px = image.frame.width_px;
    p.height_px = image.frame.height_px;
    // The picture has colour only when there is a mask to draw; without one it stays at one byte a
    // pixel.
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
            // Works from positions in millimetres and not from stored pixels, so asking for column
            // -1 or the row past the last reads nothing outside the image.
            const auto zone = [&](int c, int r) {
                return mask->zone_at(image.frame.x_mm(c), image.frame.y_mm(r));
            };
            const int here = zone(column, row);
            // An edge pixel lies in an opening (zone 0 is none) and has one of its four neighbours
            // in another zone or in none. The red line therefore falls just inside each opening,
            // and touching openings of different zones each get their own.
            const bool edge = here != 0 && (zone(column - 1, row) != here || zone(column + 1, row) != here ||
                                            zone(column, row - 1) != here || zone(column, row + 1) != here);
            p.bytes[3 * i] = edge ? 255 : g;
            p.bytes[3 * i + 1] = edge ? 48 : g;
            p.bytes[3 * i + 2] = edge ? 48 : g;
        }
    }
    return p;
}

// A blank picture; panels are copied into it.
Picture blank(int width_px, int height_px, int channels) {
    Picture p;
    p.width_px = width_px;
    p.height_px = height_px;
    p.channels = channels;
    // All bytes zero, so whatever no panel or curve covers stays black.
    p.bytes.assign(static_cast<std::size_t>(width_px) * height_px * channels, 0);
    return p;
}

// The image's grey (to the power `gamma`) at column x0, row y0 of the picture.
void put(Picture& p, const optics::GreyImage& image, int x0, int y0, double gamma = 1) {
    // Nothing is clipped here: the caller must choose x0 and y0 so that the whole image fits in
    // the picture.
    for (int row = 0; row < image.frame.height_px; ++row)
        for (int column = 0; column < image.frame.width_px; ++column) {
            const float g = image.at(column, row);
            // Negative greys are raised to zero first, since a fractional power of a negative
            // number is not a number. A gamma of 0.5 lifts faint light: 0.04 becomes 0.2, byte 51
            // instead of 10.
            const std::uint8_t b = byte_of(gamma == 1 ? g : static_cast<float>(std::pow(std::max(0.0f, g), gamma)));
            const std::size_t i = (static_cast<std::size_t>(y0 + row) * p.width_px + x0 + column) * p.channels;
            for (int c = 0; c < p.channels; ++c) p.bytes[i + c] = b;
        }
}

// A curve of y in 0..1 over the panel at x0 (width w, height h), in colour.
void plot(Picture& p, int x0, int w, int h, const std::vector<double>& y, std::array<std::uint8_t, 3> colour) {
    // Clips to this panel, so a curve can't run into the panel beside it. The index assumes a
    // three-channel picture.
    const auto dot = [&](int x, int yy) {
        if (x < x0 || x >= x0 + w || yy < 0 || yy >= h) return;
        const std::size_t i = (static_cast<std::size_t>(yy) * p.width_px + x) * 3;
        for (int c = 0; c < 3; ++c) p.bytes[i + c] = colour[c];
    };
    // Must match the margin in axes, or the curve would no longer sit on its scale. For h = 160 it
    // is 10, so 0 falls on row 149 and 1 on row 10.
    const int margin = std::max(2, h / 16);
    const auto at = [&](double v) { return h - 1 - margin - static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * (h - 1 - 2 * margin))); };
    const int n = static_cast<int>(y.size());
    for (int x = 0; x < w - 2 * margin; ++x) {
        // Spreads the n samples over the panel's columns, the first on the left margin and the
        // last on the right. The curve needs at least two samples.
        const double t = static_cast<double>(x) / std::max(1, w - 2 * margin - 1) * (n - 1);
        // The last column has t = n - 1; holding i at n - 2 keeps y[i + 1] inside the vector, and
        // the fraction of 1 then gives the last sample exactly.
        const int i = std::min(n - 2, static_cast<int>(t));
        const double v = y[i] + (y[i + 1] - y[i]) * (t - i);
        const int yy = at(v);
        dot(x0 + margin + x, yy);
        // A second row under the first makes the curve two pixels thick.
        dot(x0 + margin + x, yy + 1);
    }
}

// The frame of a plot: its axes, and lines at each quarter.
void axes(Picture& p, int x0, int w, int h) {
    const int margin = std::max(2, h / 16);
    for (int x = x0 + margin; x < x0 + w - margin; ++x)
        for (int q = 0; q <= 4; ++q) {
            // Multiplying by q before the division keeps the top line exact: for h = 160 the lines
            // fall on rows 149, 115, 80, 45 and 10, the outer two being where plot puts 0 and 1.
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

optics::StarOptions star_options(const optics::Surface& mirror, const SimulateView& view) {
    optics::StarOptions options;
    // A fraction of the diameter: 50 mm on a 200 mm mirror is 0.25. view_refusal keeps it below 1.
    options.obstruction = view.settings.obstruction_mm / mirror.diameter_mm();
    options.against_target = view.settings.against_target;
    return options;
}

Picture star_picture(const optics::Surface& mirror, const SimulateView& view) {
    const optics::StarOptions options = star_options(mirror, view);
    const int side = view.settings.size_px;
    Picture picture;
    if (view.kind == ViewKind::star) {
        // star_image is given waves, so a defocus in millimetres is converted for this mirror
        // first.
        const double waves =
            view.defocus_in_mm ? optics::star_defocus_waves(mirror, options, view.defocus) : view.defocus;
        // An odd side loses a pixel, 321 giving two panels of 160; the floor of 1 keeps a panel
        // from being empty.
        const int panel = std::max(1, side / 2);
        picture = blank(2 * panel, 2 * panel, 1);
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 2; ++c)
                put(picture, optics::star_image(mirror, options, (c == 0 ? -1 : 1) * std::fabs(waves), panel, r == 1),
                    c * panel, r * panel);
    } else if (view.kind == ViewKind::psf) {
        const int panel = std::max(1, side / 2);
        picture = blank(2 * panel, panel, 1);
        // Drawn at focus, with the square root of the intensity so that the faint light round the
        // bright core shows.
        put(picture, optics::star_image(mirror, options, 0, panel, false), 0, 0, 0.5);
        put(picture, optics::star_image(mirror, options, 0, panel, true), panel, 0, 0.5);
    } else {
        // At least 8 pixels, so that the two-pixel margins leave four rows and columns for the
        // plot.
        const int panel = std::max(8, side / 2);
        const optics::StarCurves curves = optics::star_curves(mirror, options);
        picture = blank(2 * panel, panel, 3);
        axes(picture, 0, panel, panel);
        axes(picture, panel, panel, panel);
        // Order matters from here: the axes lie beneath, then the perfect mirror's grey, then the
        // mirror's red, which stays visible where the two curves meet.
        plot(picture, 0, panel, panel, curves.perfect_mtf, {170, 170, 170});
        plot(picture, 0, panel, panel, curves.mtf, {255, 48, 48});
        plot(picture, panel, panel, panel, curves.perfect_encircled_energy, {170, 170, 170});
        plot(picture, panel, panel, panel, curves.encircled_energy, {255, 48, 48});
    }
    return picture;
}

Picture tester_picture(const Run& run, const optics::Surface& mirror, const SimulateView& view) {
    const int side = view.settings.size_px;
    const optics::Tester tester = tester_of(view);
    const optics::Knife knife{view.cut_mm};
    // The grating takes its period, the inverse of the line count: 100 lines per inch, 3.937 per
    // mm, is 0.254 mm.
    const optics::Grating grating{1 / view.lines_per_mm, 0};
    optics::GreyImage image;
    if (view.settings.diffraction)
        image = view.kind == ViewKind::foucault ? optics::diffraction_foucault_image(mirror, tester, knife, side, side)
                                                : optics::diffraction_ronchi_image(mirror, tester, grating, side, side);
    else
        image = view.kind == ViewKind::foucault ? optics::foucault_image(mirror, tester, knife, side, side)
                                                : optics::ronchi_image(mirror, tester, grating, side, side);
    const optics::CouderMask mask = optics::couder_mask(run);
    // The pointer refers to the local mask, which is enough because picture_of uses it only during
    // the call.
    return picture_of(image, view.settings.mask ? &mask : nullptr);
}

}  // namespace

// Gives the first reason found, or an empty string when the view may be drawn. The size is judged
// first, before the work of tracing rays or planning a diffraction grid.
std::string view_refusal(const optics::Surface& mirror, const SimulateView& view) {
    const int side = view.settings.size_px;
    // Counts the grey image and a three-byte RGB picture together, since picture_of holds both at
    // once; a grey picture needs less.
    const std::size_t bytes_per_px = optics::grey_pixel_bytes + 3;
    if (!optics::image_fits(side, side) ||
        static_cast<std::size_t>(side) * side > optics::max_image_bytes / bytes_per_px)
        return "a picture of " + std::to_string(side) + " x " + std::to_string(side) +
               " pixels would take more than 256 MiB";
    if (!tester_view(view.kind)) {
        // An obstruction that reaches this branch is at least the mirror's diameter, so its sign
        // is a plus, and substr(1) removes it.
        if (view.settings.obstruction_mm >= mirror.diameter_mm())
            return "the obstruction of " + fixed(view.settings.obstruction_mm, 1).substr(1) +
                   " mm is not smaller than the mirror";
        return {};
    }
    const optics::Tester tester = tester_of(view);
    // For R = 2400 mm the stage may go 120 mm either way.
    const double range = stage_range_mm(mirror);
    if (std::fabs(view.offset_mm) > range)
        return "the knife at " + fixed(view.offset_mm, 3) + " mm is past the mirror's range, " + fixed(-range, 1) +
               " to " + fixed(range, 1) + " mm (R/20) from the centre of curvature";
    if (view.kind == ViewKind::foucault) {
        // The width depends on the knife's offset, so it is worked out for this view, after the
        // offset has passed its own check. A Ronchi view has no cut to test.
        const double light = light_half_width_mm(mirror, tester);
        if (std::fabs(view.cut_mm) > light)
            return "the knife's edge at " + fixed(view.cut_mm, 3) + " mm is past the light in the knife plane, " +
                   fixed(-light, 3) + " to " + fixed(light, 3) + " mm";
    }
    if (view.settings.diffraction)
        return optics::diffraction_grid_refusal(
            optics::diffraction_grid(mirror, tester, optics::DiffractionOptions{}.wavelength_mm, side));
    return {};
}

bool draw_view(const Run& run, const optics::Surface& mirror, const SimulateView& view, Picture& picture,
               std::string& error) {
    // Only invalid_argument becomes a message and false; other exceptions pass to the caller. The
    // picture is assigned once the drawing is complete, so on failure it keeps its former content.
    try {
        picture = tester_view(view.kind) ? tester_picture(run, mirror, view) : star_picture(mirror, view);
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return false;
    }
    return true;
}

}  // namespace knifeedge
