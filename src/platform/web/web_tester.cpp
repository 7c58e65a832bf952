// The Tester view in the page: the tests of the sessions the page keeps
// (their results CSV in Module.knifeedge.testerFiles, as { name, csv }),
// each as the mirror's surface; and one picture of a test at a time, as
// the tester or the sky shows it, into a grey RGBA buffer that the page
// puts on its canvas.  Knife and Ronchi pictures come from the geometric
// tester while a slider moves and from the diffraction model when it
// rests; the star is always by diffraction, on a smaller grid while it
// moves.  A slider draws one test at one size frame after frame, so the
// face that the geometric tester traced for the last picture is kept, and
// each frame only reflects; the star keeps its series (the fit, the
// wavefront's values, the FFT).  A throw would stop the page's program, so
// every value that the optics would refuse is checked first and gives an
// empty picture.
#include <emscripten.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/profile_figures.h"
#include "analysis/results_reader.h"
#include "optics/shadowgram.h"
#include "optics/star_views.h"
#include "optics/surface.h"
#include "optics/tester_diffraction.h"
#include "platform/web/json_quoted.h"
#include "platform/web/web_kept_results.h"

namespace knifeedge {
namespace {

EM_JS(void, js_tester_tests, (const char* json), { Module.knifeedge.testerTests = JSON.parse(UTF8ToString(json)); });

// The picture into the page's ImageData of its side, kept from one
// picture to the next.
EM_JS(void, js_tester_picture, (const unsigned char* rgba, int bytes, int side), {
    const images = Module.knifeedge.testerImages || (Module.knifeedge.testerImages = {});
    const image = images[side] || (images[side] = new ImageData(side, side));
    image.data.set(HEAPU8.subarray(rgba, rgba + bytes));
    Module.knifeedge.testerPicture = { side: side, image: image };
});

bool finite_positive(double v) { return std::isfinite(v) && v > 0; }

// What optics::Surface(run) would refuse, checked without a throw.
bool makes_a_surface(const Run& run) {
    const double d = run.mirror.diameter, r = 2.0 * static_cast<double>(run.mirror.focal_length);
    const double b = run.mirror.conic_constant;
    if (!finite_positive(d) || !finite_positive(r) || !std::isfinite(b)) return false;
    if ((1.0L + b) * (d / 2.0L) * (d / 2.0L) >= static_cast<long double>(r) * r) return false;
    const analysis::Profile profile = analysis::profile_of(run);
    for (std::size_t i = 0; i < profile.radius_mm.size(); ++i) {
        if (!std::isfinite(profile.radius_mm[i]) || !std::isfinite(profile.height_waves[i])) return false;
        if (i > 0 && !(profile.radius_mm[i] > profile.radius_mm[i - 1])) return false;
    }
    return !profile.radius_mm.empty() && profile.radius_mm[0] == 0;
}

struct Kept {
    optics::Surface surface;
    double wavelength_mm;
};

std::vector<Kept>& kept() {
    static std::vector<Kept> tests;
    return tests;
}

// The face of the last geometric picture: its test and side.
struct KeptFace {
    int test = -1, side = 0;
    optics::TracedFace face;
};

KeptFace& kept_face() {
    static KeptFace face;
    return face;
}

const optics::TracedFace& face_of(int test, int side) {
    KeptFace& last = kept_face();
    if (last.test != test || last.side != side) {
        last.face = optics::traced_face(kept()[test].surface, side, side);
        last.test = test;
        last.side = side;
    }
    return last.face;
}

// The star's series of the last test drawn, while a slider moves (the
// coarse grid, within 256 samples) and at rest.
struct KeptStar {
    int test = -1;
    std::optional<optics::StarSeries> series;
};

KeptStar& kept_star(bool at_rest) {
    static KeptStar stars[2];
    return stars[at_rest ? 1 : 0];
}

optics::StarSeries& star_of(int test, bool at_rest) {
    KeptStar& last = kept_star(at_rest);
    if (last.test != test || !last.series) {
        const Kept& k = kept()[test];
        optics::StarOptions star;
        star.wavelength_mm = k.wavelength_mm;
        star.samples_across = at_rest ? 128 : 64;
        if (!at_rest) star.largest_grid = 256;
        last.series.emplace(k.surface, star);
        last.test = test;
    }
    return *last.series;
}

// The grey picture as RGBA, in a buffer kept from one picture to the next.
std::vector<std::uint8_t>& rgba_of(const optics::GreyImage& image) {
    static std::vector<std::uint8_t> rgba;
    rgba.resize(image.grey.size() * 4);
    for (std::size_t i = 0; i < image.grey.size(); ++i) {
        const float g = image.grey[i] < 0 ? 0 : image.grey[i] > 1 ? 1 : image.grey[i];
        const auto v = static_cast<std::uint8_t>(std::lround(g * 255));
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = v;
        rgba[4 * i + 3] = 255;
    }
    return rgba;
}

}  // namespace
}  // namespace knifeedge

// Reads every kept results file; Module.knifeedge.testerTests becomes the
// list of tests ({ label, diameter, radius }), in the files' order, and
// the count is returned (0 when a file does not read).
extern "C" EMSCRIPTEN_KEEPALIVE int knifeedge_tester_load() {
    using namespace knifeedge;
    std::vector<analysis::TestRecord> tests;
    const int files = kept_results_count("testerFiles");
    for (int file = 0; file < files; ++file) {
        analysis::ReadError error;
        if (!analysis::read_results(kept_results_text("testerFiles", file, 1), kept_results_text("testerFiles", file, 0) + ".csv", tests, error)) {
            tests.clear();
            break;
        }
    }
    kept().clear();
    kept_face() = {};
    kept_star(false) = {};
    kept_star(true) = {};
    std::string json = "[";
    for (const analysis::TestRecord& t : tests) {
        if (!makes_a_surface(t.run)) continue;
        const double waves_per_mm = t.run.values.waves_per_mm > 0 ? t.run.values.waves_per_mm : waves_per_mm_5600;
        kept().push_back({optics::Surface(t.run), 1 / waves_per_mm});
        const optics::Surface& s = kept().back().surface;
        if (json.size() > 1) json += ",";
        json += "{\"label\":" + json_quoted(t.file + " test " + std::to_string(t.test) + " " + t.time) +
                ",\"diameter\":" + std::to_string(s.diameter_mm()) +
                ",\"radius\":" + std::to_string(s.radius_of_curvature_mm()) + "}";
    }
    json += "]";
    js_tester_tests(json.c_str());
    return static_cast<int>(kept().size());
}

// One picture of kept test `test`, side x side grey RGBA pixels, in
// Module.knifeedge.testerPicture ({ side, image }, image an ImageData that
// the next picture of the same side overwrites); 1, or 0 when the values
// make none.  view 0: Foucault, a = the stage's offset d (mm),
// b = the knife's cut (mm); view 1: Ronchi, a = lines per inch, b = d;
// view 2: the star, a = defocus in waves P-V from best focus (0 the PSF).
// slit_mm is the source's width; diffraction 1 asks for the diffraction
// model (the star's finer grid).
extern "C" EMSCRIPTEN_KEEPALIVE int knifeedge_tester_draw(int test, int view, double a, double b, double slit_mm,
                                                         int diffraction, int side) {
    using namespace knifeedge;
    using namespace knifeedge::optics;
    if (test < 0 || test >= static_cast<int>(kept().size()) || side < 8 || side > 1024) return 0;
    if (!std::isfinite(a) || !std::isfinite(b) || !(slit_mm >= 0) || !std::isfinite(slit_mm)) return 0;
    const Kept& k = kept()[test];
    const Tester tester{view == 0 ? a : b, slit_mm, SourceShape::slit};
    const DiffractionOptions options{k.wavelength_mm};
    GreyImage image;
    if (view == 0 || view == 1) {
        if (view == 1 && !(a > 0)) return 0;
        if (diffraction &&
            !diffraction_grid_refusal(diffraction_grid(k.surface, tester, k.wavelength_mm, side)).empty())
            return 0;
        const Knife knife{b};
        const Grating grating = view == 1 ? grating_of_lines_per_inch(a) : Grating{};
        if (view == 0)
            image = diffraction ? diffraction_foucault_image(k.surface, tester, knife, side, side, options)
                                : foucault_image(face_of(test, side), tester, knife);
        else
            image = diffraction ? diffraction_ronchi_image(k.surface, tester, grating, side, side, options)
                                : ronchi_image(face_of(test, side), tester, grating);
    } else if (view == 2) {
        StarSeries& star = star_of(test, diffraction != 0);
        if (!star.refusal(a).empty()) return 0;
        image = star.image(a, side);
    } else {
        return 0;
    }
    const std::vector<std::uint8_t>& rgba = rgba_of(image);
    js_tester_picture(rgba.data(), static_cast<int>(rgba.size()), side);
    return 1;
}

// Makes ready what a slider's first frame over kept test `test` would
// otherwise make in that frame: the face of side x side pixels and the
// star's moving series.  1, or 0 for a test or side that draws nothing.
extern "C" EMSCRIPTEN_KEEPALIVE int knifeedge_tester_prepare(int test, int side) {
    using namespace knifeedge;
    if (test < 0 || test >= static_cast<int>(kept().size()) || side < 8 || side > 1024) return 0;
    face_of(test, side);
    star_of(test, false);
    return 1;
}
