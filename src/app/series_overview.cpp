// The overview: the picture scaled to 480 px high in grey, the disc's rim in
// red, the openings tinted in each zone's colour; to its right a plot of
// balance (-1 .. 1 upwards) against knife position, one colour a zone,
// fitted points filled, each reading a vertical tick on the zero line.
// Written as RGB through the libpng the program loads for its pictures.
#include "app/series_overview.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "imaging/openings.h"
#include "platform/headless/png_library.h"

namespace knifeedge {

namespace {

// Paints the whole overview into a Canvas in memory and writes it out only at the end. The layers
// go on in order, later ones covering earlier ones: the scaled picture, the tints of the openings,
// the rim, the plot's frame, the curves and last each zone's reading. Both halves take a zone's
// colour from the same table, which links an opening to its curve. A failure to load libpng, write
// or rename returns false with the reason in `error`.
constexpr int panel_px = 480;

// RGB pixels, three bytes each, row after row without padding, black at the start. set drops
// points outside the canvas, so the drawing code may round or reach over an edge without checks of
// its own.
struct Canvas {
    int width, height;
    std::vector<unsigned char> rgb;
    Canvas(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}
    void set(int x, int y, const unsigned char* colour) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        // On a canvas 980 wide, pixel (2, 1) starts at byte (980 + 2) * 3 = 2946.
        unsigned char* p = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
        p[0] = colour[0];
        p[1] = colour[1];
        p[2] = colour[2];
    }
};

const unsigned char zone_colours[10][3] = {{255, 80, 80}, {80, 200, 80},  {90, 140, 255}, {240, 200, 40}, {220, 90, 220},
                                           {60, 210, 210}, {255, 150, 60}, {170, 255, 120}, {200, 160, 255}, {255, 255, 255}};
const unsigned char red[3] = {255, 0, 0}, grey[3] = {110, 110, 110}, white[3] = {230, 230, 230};

}  // namespace

bool write_series_overview(const std::string& path, const imaging::GreyImage& image, const imaging::SeriesReading& reading,
                           std::size_t index, std::string& error) {
    // The longer side becomes 480 px: a 1920 x 1280 picture has scale 0.25 and is drawn 480 x 320,
    // on a canvas 980 x 480. Smaller pictures are enlarged.
    const double scale = static_cast<double>(panel_px) / std::max(image.width_px, image.height_px);
    const int pw = std::max(1, static_cast<int>(image.width_px * scale)), ph = std::max(1, static_cast<int>(image.height_px * scale));
    Canvas canvas(pw + panel_px + 20, std::max(ph, panel_px));
    // Starting at 1 keeps the division below from dividing by zero on an all-black picture.
    float brightest = 1;
    for (const float v : image.grey) brightest = std::max(brightest, v);
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) {
            const float v = imaging::sample_bilinear(image, x / scale, y / scale);
            const unsigned char g = static_cast<unsigned char>(std::clamp(255.0f * v / brightest, 0.0f, 255.0f));
            const unsigned char c[3] = {g, g, g};
            canvas.set(x, y, c);
        }
    // Openings tinted, zone by zone.
    const imaging::PictureFindings& findings = reading.pictures[index];
    const imaging::OpeningGeometry geometry{findings.disc, reading.zones.empty() ? 1 : reading.zones.back().radii.outer_mm,
                                            reading.cut_angle_rad, reading.masked};
    for (const imaging::ZoneReading& z : reading.zones) {
        // Zone numbers start at 1 and the ten colours repeat, so zone 11 has the colour of zone 1.
        const unsigned char* colour = zone_colours[(z.zone - 1) % 10];
        for (const int side : {-1, 1})
            for (const auto& [x, y] : imaging::opening_pixels(image, geometry, z.radii, side)) {
                const int cx = static_cast<int>(x * scale), cy = static_cast<int>(y * scale);
                // Only every third diagonal is coloured, so the shadow in the opening stays
                // visible through the tint.
                if ((cx + cy) % 3 != 0) continue;
                canvas.set(cx, cy, colour);
            }
    }
    // Quarter-degree steps: at a drawn radius of 240 px they lie about one pixel apart, so the rim
    // looks closed.
    for (int k = 0; k < 1440; ++k) {
        const double a = 2 * 3.14159265358979323846 * k / 1440;
        canvas.set(static_cast<int>((findings.disc.centre_x_px + findings.disc.radius_px * std::cos(a)) * scale),
                   static_cast<int>((findings.disc.centre_y_px + findings.disc.radius_px * std::sin(a)) * scale), red);
    }
    // The balance curves.
    const int ox = pw + 20, top = 10, height = panel_px - 20, width = panel_px - 20;
    double low = 0, high = 0;
    bool first = true;
    for (const imaging::ZoneReading& z : reading.zones)
        for (const imaging::BalancePoint& p : z.curve) {
            low = first ? p.knife_mm : std::min(low, p.knife_mm);
            high = first ? p.knife_mm : std::max(high, p.knife_mm);
            first = false;
        }
    // With no points, or all at one knife position, the range would be empty and px would divide
    // by zero; a single position 5 gives the range 5 to 6.
    if (!(high > low)) high = low + 1;
    auto px = [&](double knife) { return ox + static_cast<int>((knife - low) / (high - low) * width); };
    // Rows count downwards, so the balance is turned over: 1 lands on row 10, 0 on row 240 and -1
    // on row 470. Values beyond are held at the frame.
    auto py = [&](double balance) { return top + static_cast<int>((1 - std::clamp(balance, -1.0, 1.0)) / 2 * height); };
    for (int x = ox; x <= ox + width; ++x) {
        canvas.set(x, py(0), grey);
        canvas.set(x, py(1), grey);
        canvas.set(x, py(-1), grey);
    }
    for (int y = top; y <= top + height; ++y) {
        canvas.set(ox, y, grey);
        canvas.set(ox + width, y, grey);
    }
    for (const imaging::ZoneReading& z : reading.zones) {
        const unsigned char* colour = zone_colours[(z.zone - 1) % 10];
        for (std::size_t i = 0; i < z.curve.size(); ++i) {
            const imaging::BalancePoint& p = z.curve[i];
            const int r = p.fitted ? 3 : 2;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx)
                    if (p.fitted || std::abs(dx) == r || std::abs(dy) == r) canvas.set(px(p.knife_mm) + dx, py(p.balance) + dy, colour);
            if (i + 1 < z.curve.size()) {
                const imaging::BalancePoint& q = z.curve[i + 1];
                // Neighbouring points are joined by 41 dots in the order the curve holds them.
                for (int s = 0; s <= 40; ++s) {
                    const double t = s / 40.0;
                    canvas.set(px(p.knife_mm + t * (q.knife_mm - p.knife_mm)), py(p.balance + t * (q.balance - p.balance)), colour);
                }
            }
        }
        // A zone whose fit is not bracketed gets no tick.
        if (z.fit.bracketed)
            for (int dy = -10; dy <= 10; ++dy) canvas.set(px(z.fit.reading_mm), py(0) + dy, white);
    }
    const PngLibrary* png = loaded_png_library(error);
    if (png == nullptr) return false;
    // A temporary file beside the target, renamed over it when whole.
    const std::filesystem::path target(path);
    // The temporary file lies in the target's own directory so that the rename stays on one file
    // system and replaces the target in one step. The process id keeps two running programs apart.
    const std::filesystem::path temporary =
        target.parent_path() / ("." + target.filename().string() + ".tmp" + std::to_string(::getpid()));
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = static_cast<png_uint_32>(canvas.width);
    out.height = static_cast<png_uint_32>(canvas.height);
    out.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng that the rows are packed, as Canvas stores them.
    if (!png->image_write_to_file(&out, temporary.c_str(), 0, canvas.rgb.data(), 0, nullptr)) {
        error = path + ": cannot be written (" + out.message + ")";
        png->image_free(&out);
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    png->image_free(&out);
    std::error_code ec;
    std::filesystem::rename(temporary, target, ec);
    if (ec) {
        error = path + ": " + ec.message();
        // `ec` is reused here, so its message has to be taken first.
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace knifeedge
