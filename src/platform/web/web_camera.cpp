// The Camera panel's reader in the page: 8-bit grey frames of the camera
// or of opened photos in (the page turns their colour into grey), each
// with the knife position the user typed, and at most one flat frame (the
// mirror lit whole, the knife withdrawn) beside them; the series and the
// flat kept here, each frame taken to linear light and shrunk as the
// read-images command shrinks a decoded picture; the imaging library's
// readings out as JSON in Module.knifeedge.cameraReading, and the disc of
// a single frame, for the panel's overlay, in Module.knifeedge.cameraDisc.
// The mirror's diameter and zones may come from the results the page keeps
// (Module.knifeedge.cameraFiles, as { name, csv }): the last test of the
// last file, in Module.knifeedge.cameraMirror.  A throw would stop the
// page's program, so every value is checked before it goes to a library.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/results_reader.h"
#include "imaging/disc_finder.h"
#include "imaging/grey_image.h"
#include "imaging/series_reading.h"
#include "platform/web/json_quoted.h"
#include "platform/web/web_kept_results.h"

namespace knifeedge {
namespace {

EM_JS(void, js_camera_json, (int which, const char* json), {
    const value = JSON.parse(UTF8ToString(json));
    if (which === 0) Module.knifeedge.cameraDisc = value;
    else if (which === 1) Module.knifeedge.cameraReading = value;
    else Module.knifeedge.cameraMirror = value;
});

// As the read-images command decodes: a picture whose longer side is at
// least twice this is shrunk by the whole factor that brings it near.
constexpr int target_px = 1024;
// Frames from 8 px to 8192 px a side; a larger photo the page scales down.
constexpr int min_side_px = 8, max_side_px = 8192;
constexpr std::size_t max_pictures = 200;

struct Kept {
    imaging::GreyImage image;
    double knife_mm;
};

std::vector<Kept>& series() {
    static std::vector<Kept> kept;
    return kept;
}

// The flat frame, when one is kept.
std::optional<imaging::GreyImage>& flat_frame() {
    static std::optional<imaging::GreyImage> kept;
    return kept;
}

bool frame_size_ok(int width, int height) {
    return width >= min_side_px && height >= min_side_px && width <= max_side_px && height <= max_side_px;
}

imaging::GreyImage linear_frame(const std::uint8_t* grey, int width, int height) {
    imaging::GreyImage image(width, height);
    const float* linear = imaging::linear_of_srgb();
    for (std::size_t i = 0; i < image.grey.size(); ++i) image.grey[i] = linear[grey[i]];
    const int factor = std::max(width, height) / target_px;
    if (factor >= 2) image = imaging::shrunk(image, factor);
    return image;
}

std::string number(double v) {
    if (!std::isfinite(v)) return "null";
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", v);
    return text;
}

std::string disc_json(const imaging::Disc& d) {
    return "{\"x\":" + number(d.centre_x_px) + ",\"y\":" + number(d.centre_y_px) + ",\"r\":" + number(d.radius_px) + "}";
}

}  // namespace
}  // namespace knifeedge

// Forgets the series and the flat frame.
extern "C" EMSCRIPTEN_KEEPALIVE void knifeedge_camera_clear() {
    knifeedge::series().clear();
    knifeedge::flat_frame().reset();
}

// Keeps one frame (width x height 8-bit grey, row by row) of the mirror
// lit whole, the knife withdrawn, as the flat frame, in place of the one
// kept before; 1, or 0 when the frame is refused (the one before kept).
extern "C" EMSCRIPTEN_KEEPALIVE int knifeedge_camera_flat(const std::uint8_t* grey, int width, int height) {
    using namespace knifeedge;
    if (grey == nullptr || !frame_size_ok(width, height)) return 0;
    flat_frame() = linear_frame(grey, width, height);
    return 1;
}

// Forgets the flat frame; the series stays.
extern "C" EMSCRIPTEN_KEEPALIVE void knifeedge_camera_forget_flat() { knifeedge::flat_frame().reset(); }

// Keeps one frame (width x height 8-bit grey, row by row) taken with the
// knife at knife_mm; the series' length, or 0 when the frame is refused.
extern "C" EMSCRIPTEN_KEEPALIVE int knifeedge_camera_add(const std::uint8_t* grey, int width, int height,
                                                        double knife_mm) {
    using namespace knifeedge;
    if (grey == nullptr || !frame_size_ok(width, height) || !std::isfinite(knife_mm) ||
        series().size() >= max_pictures)
        return 0;
    series().push_back({linear_frame(grey, width, height), knife_mm});
    return static_cast<int>(series().size());
}

// The disc of one frame, for the overlay: Module.knifeedge.cameraDisc is
// { found, x, y, r, width, height } in the frame's pixels, or
// { found: false, why }.
extern "C" EMSCRIPTEN_KEEPALIVE int knifeedge_camera_disc(const std::uint8_t* grey, int width, int height) {
    using namespace knifeedge;
    if (grey == nullptr || !frame_size_ok(width, height)) {
        js_camera_json(0, "{\"found\":false,\"why\":\"no frame\"}");
        return 0;
    }
    const imaging::GreyImage image = linear_frame(grey, width, height);
    const double scale = static_cast<double>(width) / image.width_px;
    std::string why;
    const auto disc = imaging::find_disc(image, why);
    if (!disc) {
        js_camera_json(0, ("{\"found\":false,\"why\":" + json_quoted(why) + "}").c_str());
        return 0;
    }
    imaging::Disc d = *disc;
    d.centre_x_px = (d.centre_x_px + 0.5) * scale - 0.5;
    d.centre_y_px = (d.centre_y_px + 0.5) * scale - 0.5;
    d.radius_px *= scale;
    const std::string json = "{\"found\":true,\"x\":" + number(d.centre_x_px) + ",\"y\":" + number(d.centre_y_px) +
                             ",\"r\":" + number(d.radius_px) + "}";
    js_camera_json(0, json.c_str());
    return 1;
}

// The series read for a mirror of diameter_mm with `zones` outer radii
// (zone 1 first), with the flat frame's gains when one is kept.
// Module.knifeedge.cameraReading is { ok: true, cut, masked, flat,
// pictures: [{ x, y, r }], zones: [{ zone, inner, outer, bracketed,
// reading, se, message, curve: [[knife_mm, balance], ...] }] } (discs in
// the pixels of the frames as kept, shrunk; flat true when the flat frame
// set the gains), or { ok: false, picture, why } (picture from 0, -1 for
// the series as a whole, -2 for the flat frame).  1 or 0.
extern "C" EMSCRIPTEN_KEEPALIVE int knifeedge_camera_read(double diameter_mm, const double* zone_outer_mm, int zones) {
    using namespace knifeedge;
    imaging::SeriesSetup setup;
    if (!(diameter_mm > 0) || !std::isfinite(diameter_mm) || zones < 1 || zones > 20 || zone_outer_mm == nullptr) {
        js_camera_json(1, "{\"ok\":false,\"picture\":-1,\"why\":\"the mirror's diameter and zones are needed\"}");
        return 0;
    }
    setup.diameter_mm = diameter_mm;
    for (int i = 0; i < zones; ++i) {
        const double r = zone_outer_mm[i];
        if (!(r > 0) || !std::isfinite(r) || r > diameter_mm / 2 * 1.0001 ||
            (i > 0 && !(r > zone_outer_mm[i - 1]))) {
            js_camera_json(1, "{\"ok\":false,\"picture\":-1,\"why\":\"the zones' radii must grow from the centre to "
                              "the edge\"}");
            return 0;
        }
        setup.zone_outer_mm.push_back(r);
    }
    if (series().size() < 3) {
        js_camera_json(1, "{\"ok\":false,\"picture\":-1,\"why\":\"at least three pictures are needed\"}");
        return 0;
    }
    std::vector<imaging::SeriesPicture> pictures;
    for (const Kept& k : series()) pictures.push_back({&k.image, k.knife_mm});
    if (flat_frame()) setup.flat = &*flat_frame();
    imaging::SeriesError error;
    const auto reading = imaging::read_series(pictures, setup, error);
    if (!reading) {
        js_camera_json(1, ("{\"ok\":false,\"picture\":" + std::to_string(error.picture) + ",\"why\":" +
                           json_quoted(error.why) + "}").c_str());
        return 0;
    }
    std::string json = "{\"ok\":true,\"cut\":" + number(reading->cut_angle_rad) +
                       ",\"masked\":" + (reading->masked ? "true" : "false") +
                       ",\"flat\":" + (setup.flat ? "true" : "false") + ",\"pictures\":[";
    for (std::size_t i = 0; i < reading->pictures.size(); ++i) {
        if (i > 0) json += ",";
        json += disc_json(reading->pictures[i].disc);
    }
    json += "],\"zones\":[";
    for (std::size_t i = 0; i < reading->zones.size(); ++i) {
        const imaging::ZoneReading& z = reading->zones[i];
        if (i > 0) json += ",";
        json += "{\"zone\":" + std::to_string(z.zone) + ",\"inner\":" + number(z.radii.inner_mm) +
                ",\"outer\":" + number(z.radii.outer_mm) + ",\"bracketed\":" + (z.fit.bracketed ? "true" : "false") +
                ",\"reading\":" + number(z.fit.reading_mm) + ",\"se\":" + number(z.fit.standard_error_mm) +
                ",\"message\":" + json_quoted(z.message) + ",\"curve\":[";
        for (std::size_t p = 0; p < z.curve.size(); ++p)
            json += (p > 0 ? ",[" : "[") + number(z.curve[p].knife_mm) + "," + number(z.curve[p].balance) + "]";
        json += "]}";
    }
    json += "]}";
    js_camera_json(1, json.c_str());
    return 1;
}

// The mirror of the last test in the kept results: Module.knifeedge.
// cameraMirror is { diameter, zones: [outer radius, ...] }, or null when
// no kept file holds a test.  1 or 0.
extern "C" EMSCRIPTEN_KEEPALIVE int knifeedge_camera_mirror() {
    using namespace knifeedge;
    for (int file = kept_results_count("cameraFiles") - 1; file >= 0; --file) {
        std::vector<analysis::TestRecord> tests;
        analysis::ReadError error;
        const std::string name = kept_results_text("cameraFiles", file, 0) + ".csv";
        if (!analysis::read_results(kept_results_text("cameraFiles", file, 1), name, tests, error) ||
            tests.empty())
            continue;
        const Run& run = tests.back().run;
        std::string json = "{\"diameter\":" + number(run.mirror.diameter) + ",\"zones\":[";
        for (int zone = 1; zone <= analysis::zones_of(run); ++zone)
            json += (zone > 1 ? "," : "") + number(run.zones.outer_radius[static_cast<std::size_t>(zone)]);
        json += "]}";
        js_camera_json(2, json.c_str());
        return 1;
    }
    js_camera_json(2, "null");
    return 0;
}
