// A report in; for each mirror's latest sitting the views of the simulate
// command drawn small, made into PNG bytes by the encoder of this folder,
// base64 and <figure> elements out.  A view that cannot be drawn is left out with nothing said: the
// report's own figures stand without it.
#include "views/report_pictures.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "optics/couder_mask.h"
#include "optics/tester.h"
#include "views/png_encoding.h"
#include "views/view_pictures.h"

namespace knifeedge {
namespace {

constexpr int picture_px = 160;
constexpr double ronchi_lines_per_inch = 100;
// The offset below is solved from this count, so raising it moves the grating farther from the
// centre of curvature and draws more bands.
constexpr double ronchi_periods = 4;  // across the mirror, either side
constexpr double star_defocus_waves = 4;

// Three bytes are packed into 24 bits and cut into four 6-bit digits. A short last group is filled
// with zero bits and its unused digits become '='; the single byte 77 gives "TQ==".
std::string base64(const std::string& bytes) {
    static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each group of three, rounded up: 4 bytes need (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The cast keeps bytes above 127 positive; where char is signed they would otherwise
        // spread ones over the higher bits of v.
        const unsigned a = static_cast<unsigned char>(bytes[i]);
        const unsigned b = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        const unsigned c = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
        const unsigned v = a << 16 | b << 8 | c;
        out += digits[v >> 18 & 63];
        out += digits[v >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[v >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

std::string mm(double v, int decimals) {
    char text[48];
    // The plus flag writes a sign even on positive offsets, so 0.5 at three decimals reads
    // "+0.500" and the side of the centre shows in the caption.
    std::snprintf(text, sizeof text, "%+.*f", decimals, v);
    return text;
}

// One view drawn as a <figure>, or nothing.
std::string figure(const Run& run, const optics::Surface& surface, const SimulateView& view,
                   const std::string& caption, const std::string& alt) {
    Picture picture;
    std::string error;
    // view_refusal has to come first, because draw_view doesn't check the stage range or picture
    // size itself. The text left in error is dropped and the view is just omitted.
    if (!view_refusal(surface, view).empty() || !draw_view(run, surface, view, picture, error)) return {};
    const std::string bytes = png_file_bytes(picture);
    if (bytes.empty()) return {};
    // Caption and alt go in as HTML, unescaped, which lets a caption use an entity such as
    // &lambda;. A caller must therefore pass no raw markup, and no double quote in alt.
    return "<figure class=\"tester\"><img width=\"" + std::to_string(picture.width_px) + "\" height=\"" +
           std::to_string(picture.height_px) + "\" alt=\"" + alt + "\" src=\"data:image/png;base64," +
           base64(bytes) + "\"><figcaption>" + caption + "</figcaption></figure>";
}

std::string pictures_of(const analysis::SittingEntry& sitting) {
    const Run& run = sitting.run;
    // Each view takes its own copy of these settings, so the mask switched on for the Foucault
    // views doesn't carry over to the Ronchi and star views.
    SimulateSettings settings;
    settings.size_px = picture_px;
    std::string html;
    // The Foucault shadow at each zone's null, the mask over it.
    std::string row;
    // Held in an optional so that it can be built inside the try and still be used by all the
    // views after it.
    std::optional<optics::Surface> surface;
    try {
        surface.emplace(run);
    } catch (const std::invalid_argument&) {
        return {};
    }
    for (const optics::ZoneOpenings& zone : optics::couder_mask(run).zones) {
        SimulateView v;
        v.kind = ViewKind::foucault;
        v.settings = settings;
        v.settings.mask = true;
        v.offset_mm = optics::null_offset_mm(*surface, zone.mean_mm);
        const std::string at = mm(v.offset_mm, 3);
        row += figure(run, *surface, v, "Zone " + std::to_string(zone.zone) + ", the knife at " + at + " mm",
                      "Foucault shadow with the knife at zone " + std::to_string(zone.zone) + "'s null, " + at +
                          " mm from the paraxial centre of curvature; the mask's openings in red");
    }
    // The heading is written only when at least one figure was drawn, so no section stands empty.
    if (!row.empty())
        html += "<h3>At the tester: the knife at each zone's null</h3><div class=\"tester-row\">" + row + "</div>";
    // Ronchi bands either side of the centre of curvature.
    row.clear();
    const double lines_per_mm = ronchi_lines_per_inch / optics::mm_per_inch;
    // Solves 2 * offset * diameter / R * lines_per_mm = ronchi_periods for the offset. With R =
    // 2400 mm, a 200 mm mirror and 3.937 lines per mm it is 9600 / 1574.8, about 6.1 mm, well
    // inside the R/20 that view_refusal allows.
    const double offset = ronchi_periods * surface->radius_of_curvature_mm() /
                          (surface->diameter_mm() * lines_per_mm * 2);
    for (double sign : {-1.0, 1.0}) {
        SimulateView v;
        v.kind = ViewKind::ronchi;
        v.settings = settings;
        v.lines_per_mm = lines_per_mm;
        v.offset_mm = sign * offset;
        const std::string at = mm(v.offset_mm, 1);
        const std::string side = sign < 0 ? "inside" : "outside";
        row += figure(run, *surface, v, "100 lines per inch, " + at + " mm (" + side + ")",
                      "Ronchigram of 100 lines per inch " + at + " mm from the centre of curvature, " + side);
    }
    if (!row.empty()) html += "<h3>Ronchi bands</h3><div class=\"tester-row\">" + row + "</div>";
    // The star either side of focus, above the perfect mirror's; MTF and
    // encircled energy.
    row.clear();
    SimulateView star;
    star.kind = ViewKind::star;
    star.settings = settings;
    // star_picture splits the side into two panels each way, so doubling it gives every star panel
    // the 160 pixels of the tester pictures.
    star.settings.size_px = 2 * picture_px;
    star.defocus = star_defocus_waves;
    row += figure(run, *surface, star, "The star 4 waves P-V inside (left) and outside (right) focus; a perfect mirror below",
                  "Defocused star images of the mirror inside and outside focus, above those of a perfect mirror");
    SimulateView mtf;
    mtf.kind = ViewKind::mtf;
    mtf.settings = settings;
    // Doubled for the same reason, but the two plots stand in one row, so the picture is 320 by
    // 160.
    mtf.settings.size_px = 2 * picture_px;
    row += figure(run, *surface, mtf, "MTF to the cut-off (left) and encircled energy to 5 &lambda;N (right); red the mirror, grey a perfect one",
                  "The mirror's radial MTF and encircled energy against those of a perfect mirror");
    if (!row.empty()) html += "<h3>Under the stars</h3><div class=\"tester-row\">" + row + "</div>";
    if (html.empty()) return {};
    return html;
}

}  // namespace

std::string mirror_pictures(const analysis::MirrorReport& mirror) {
    // The empty case is tested first because back() on an empty vector is undefined.
    return mirror.sittings.empty() ? std::string() : pictures_of(mirror.sittings.back());
}

}  // namespace knifeedge
