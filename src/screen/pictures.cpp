// The three fixed pictures: the Couder mask, drawn unseen under a black
// palette (stored as drawn, and taken from there at start-up) and kept as
// mask_image; the mirror blank behind the parameter entry (drawn once on a
// screen of its own, then copied pixel for pixel); the mask shown again in
// greys behind the readings entry.
#include "screen/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "screen/stored_mask.h"

namespace knifeedge {

namespace {

// Bytes as a tile text: every 4 bytes are one row of 8 pixels, one byte per
// colour plane.
std::string tile_text(std::initializer_list<unsigned char> bytes) {
    std::string tile;
    for (unsigned char b : bytes) tile.push_back(static_cast<char>(b));
    return tile;
}

// The blank's own tiles: a dark grey checkerboard for the top face, and the
// light grey one that draw_intro_picture keeps for the side band.
std::string top_face_tile() { return tile_text({0, 0, 0, 170, 0, 0, 0, 85}); }
std::string side_band_tile() { return tile_text({85, 85, 85, 0, 170, 170, 170, 0}); }

constexpr Point mask_centre{320, 200};

struct MaskArc {
    float radius;
    float start_angle;
    float end_angle;
    int colour;  // -1: the current colour
};

// The rim (its short piece in colour 8), then the edges of the openings.
constexpr MaskArc mask_arcs[] = {
    {150, 0.0f, 0.34f, 8},  {150, 0.34f, 0.0f, -1}, {130, 2.75f, 3.53f, -1},
    {130, 5.89f, 0.39f, -1}, {100, 2.62f, 3.66f, -1}, {100, 5.76f, 0.52f, -1},
    {60, 2.17f, 4.1f, -1},   {60, 5.29f, 0.94f, -1},
};

struct MaskLine {
    Point from;
    Point to;
};

constexpr MaskLine mask_lines[] = {
    {{180, 250}, {200, 250}}, {{460, 150}, {440, 150}}, {{200, 150}, {233, 150}},
    {{440, 250}, {407, 250}}, {{233, 250}, {287, 250}}, {{407, 150}, {353, 150}},
    {{170, 200}, {260, 200}}, {{470, 200}, {380, 200}}, {{260, 200}, {353, 250}},
    {{287, 150}, {380, 200}},
};

struct MaskFill {
    Point start;
    int colour;
};

// The two large fields, then the four openings.
constexpr MaskFill mask_fills[] = {
    {{320, 100}, 13}, {{320, 300}, 13}, {{180, 210}, 12},
    {{210, 190}, 6},  {{400, 190}, 12}, {{420, 210}, 6},
};

constexpr int mask_outline = 15;

// The world window of the parameter and readings screens: 640 wide, y from
// -50 at the top to 430 at the bottom.
void set_backdrop_window(Screen& screen) {
    screen.set_world_window(0, -50, 640, 430, WindowOrientation::y_down);
}

// The blank's diameter in colour 14 under the backdrop's window.
void draw_diameter(Screen& screen) { screen.draw_line(Point{170, 200}, Point{469, 200}, 14); }

}  // namespace

Image draw_mask_image(Screen& screen) {
    screen.set_mode(12);
    // Everything is drawn in black: the mask becomes visible only when the
    // readings picture sets its greys.
    screen.set_palette(15, 0);
    screen.set_palette(13, 0);

    // The shaded band: twelve boxes, each overlapping the last by one column.
    for (int i = 1; i <= 12; ++i) {
        screen.set_palette(i, 0);
        screen.draw_line(Point{static_cast<float>(4 * i + 267), 150},
                         Point{static_cast<float>(4 * i + 271), 250}, i, LineKind::filled_box);
    }

    for (const MaskArc& arc : mask_arcs)
        screen.draw_circle(mask_centre, arc.radius, arc.colour, arc.start_angle, arc.end_angle);
    for (const MaskLine& line : mask_lines) screen.draw_line(line.from, line.to);
    for (const MaskFill& fill : mask_fills) screen.flood_fill(fill.start, fill.colour, mask_outline);

    // The last opening is closed off by a line while it is filled; the line
    // then takes the opening's colour.
    screen.draw_line(Point{320, 233}, Point{320, 168});
    screen.flood_fill(Point{370, 210}, 12, mask_outline);
    screen.draw_line(Point{320, 233}, Point{320, 168}, 12);

    return screen.grab_image(Point{170, 50}, Point{470, 350});
}

std::shared_ptr<const Image> stored_mask_image() {
    // Unpacked once; every start of the dialogue then shares it.
    static const auto unpacked = [] {
        auto image = std::make_shared<Image>(Image{stored_mask_width_px, stored_mask_height_px, {}});
        image->attrs.reserve(static_cast<std::size_t>(stored_mask_width_px) * stored_mask_height_px);
        for (const std::uint16_t run : stored_mask_runs)
            image->attrs.insert(image->attrs.end(), (run & 0x0FFFu) + 1u, static_cast<std::uint8_t>(run >> 12));
        return std::shared_ptr<const Image>(std::move(image));
    }();
    return unpacked;
}

void draw_intro_picture(Screen& screen, PictureStore& pictures) {
    pictures.checker_tile = side_band_tile();
    // The mask draw_mask_image draws, as it was stored: the same pixels,
    // without the drawing at every start.  The screen is left as the
    // drawing leaves it, blank in the text mode.
    pictures.mask_image = stored_mask_image();
    screen.set_mode(0);
}

namespace {

// The blank on a cleared graphics screen under the backdrop's window, in
// colour 15, its diameter last.
void draw_blank(Screen& screen, const std::string& side_tile) {
    // Top face, the lower half of the bottom edge, the two sides.
    screen.draw_circle(Point{320, 200}, 150, -1, std::nullopt, std::nullopt, 0.5f);
    screen.draw_circle(Point{320, 230}, 150, -1, 3.141f, std::nullopt, 0.5f);
    screen.draw_line(Point{169, 200}, Point{169, 230});
    screen.draw_line(Point{470, 200}, Point{470, 230});

    // Dark grey checkerboard on the top face, light grey on the side band.
    screen.flood_fill_tile(Point{320, 200}, top_face_tile(), 15);
    screen.flood_fill_tile(Point{320, 280}, side_tile, 15);

    // The diameter, overdrawn later by the parameter dialogue.
    draw_diameter(screen);
}

// The pixels of the blank with the side band's usual tile: the rectangle
// that holds every pixel it lights, and where that rectangle lies.  Drawn
// once, on a screen of its own; every parameter entry then copies it.
struct DrawnBlank {
    Pixel top_left;
    Image pixels;
};

const DrawnBlank& drawn_blank() {
    static const DrawnBlank blank = [] {
        struct Unseen : Display, KeySource, ToneSink {
            void present(const Frame&) override {}
            std::string poll_key() override { return {}; }
            void play_tone(float, float) override {}
        } unseen;
        // On the heap: a screen is too large for a small stack.
        const auto screen = std::make_unique<Screen>(unseen, unseen, unseen);
        screen->set_mode(12);
        screen->set_colour(15);
        set_backdrop_window(*screen);
        draw_blank(*screen, side_band_tile());
        screen->reset_world_window();
        int x0 = Screen::width_px, y0 = screen->height_px(), x1 = -1, y1 = -1;
        for (int y = 0; y < screen->height_px(); ++y)
            for (int x = 0; x < Screen::width_px; ++x)
                if (screen->pixel(Pixel{x, y}) != 0) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        const Point from{static_cast<float>(x0), static_cast<float>(y0)};
        const Point to{static_cast<float>(x1), static_cast<float>(y1)};
        return DrawnBlank{Pixel{x0, y0}, screen->grab_image(from, to)};
    }();
    return blank;
}

}  // namespace

void draw_parameter_backdrop(Screen& screen, const PictureStore& pictures) {
    screen.set_mode(12);
    screen.clear();
    screen.set_colour(15);
    if (pictures.checker_tile == side_band_tile()) {
        // The same pixels as drawing it: a cleared screen takes the drawn
        // rectangle whole.  The diameter drawn again over its own pixels
        // leaves the last point where the drawing leaves it.
        const DrawnBlank& blank = drawn_blank();
        screen.put_image(Point{static_cast<float>(blank.top_left.x), static_cast<float>(blank.top_left.y)},
                         blank.pixels, 3);
        set_backdrop_window(screen);
        draw_diameter(screen);
    } else {
        set_backdrop_window(screen);
        draw_blank(screen, pictures.checker_tile);
    }
    screen.set_colour(7);
}

void show_readings_picture(Screen& screen, const PictureStore& pictures) {
    set_backdrop_window(screen);
    screen.set_colour(15);
    screen.set_palette(1, 131586);  // red, green and blue 2: almost black
    screen.set_palette(13, 2322);   // red 18, green 9: dark brown

    // The band's grey ramp: attribute 2f gets level floor(f * 8.4), with 8.4
    // held as a single value and the product in extended precision.
    for (float f = 1; f <= 6; f += 0.5f) {
        const long double level = std::floor(static_cast<long double>(f) * 8.4f);
        const long colour = static_cast<long>(level + 256 * level + 65536 * level);
        screen.set_palette(round_to_int(2.0L * f, 0, 15), colour);
    }

    if (pictures.mask_image) screen.put_image(Point{170, 0}, *pictures.mask_image, 4);
    screen.set_colour(9);
}

}  // namespace knifeedge
