// The result screens over any run the dialogues can make: the bytes are the
// float bits of the diameter, the focal length, the conic constant, the
// magnification and every zone's outer radius and reading, and the zone
// count.  Values the dialogues refuse are folded into their ranges (the
// diameter into 50..1000, the focal length into D..100 D, the zone count
// into 2..10); conic constant, radii, readings and magnification are taken
// as typed, any finite value.  Then, as after the readings entry: the
// reduction, the menu, the table, the curve, the magnification prompt
// under it, the reduction again and the curve again.  None of it may stop
// with a programming error, crash or hang, and the text cursor stays on
// the grid.  What the table shows is read back from its pixels: every
// header in its place, every cell its value rounded to three decimals
// through "###.###" (as far as the next column leaves it visible).  A
// closing profile gets its result line on row 28 and ten tones.  The CSV
// rows of the reduction: one per zone of 23 cells, each number reading back
// as exactly the stored float (an empty cell for one that is not finite),
// the lambda/n cells filled exactly when the curve sounds its tones.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dialogue/readings.h"
#include "fuzz_keys.h"
#include "presentation/presentation.h"
#include "presentation/results_csv.h"
#include "reduction/reduction.h"
#include "screen/font.h"
#include "screen/number_text.h"
#include "screen/screen.h"
#include "screen/screen_text.h"

namespace {

using namespace knifeedge;

struct Platform : Display, KeySource, ToneSink {
    void present(const Frame&) override {}
    std::string poll_key() override {
        if (keys.empty()) fuzz::fault("a screen asked for more keys than a person gives it");
        std::string k = keys.front();
        keys.pop_front();
        return k;
    }
    void play_tone(float, float) override { ++tones; }
    std::deque<std::string> keys;
    int tones = 0;
};

class Floats {
public:
    Floats(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    // Any finite float (NaN and infinities cannot be typed).
    float next() {
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) bits = bits << 8 | (pos_ < size_ ? data_[pos_++] : 0);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return std::isfinite(v) ? v : std::copysign(3.4028235e38f, v);
    }
    std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// v folded into lo..hi.
float fold(float v, float lo, float hi) {
    if (v >= lo && v <= hi) return v;
    return static_cast<float>(lo + std::fmod(std::fabs(static_cast<long double>(v)), hi - static_cast<long double>(lo)));
}

// Whether the cells of row r from column c show `text` (code page 437) as a
// person reads them: each cell exactly its character's glyph, lit in one
// colour on black (a blank all black); the text stops at column 80.  Only
// the cells the check names are read back, not the whole screen.
FUZZ_NO_COVERAGE bool shows(const Screen& screen, int r, int c, std::string_view text) {
    const Frame frame = screen.frame();
    FUZZ_CHECK(r >= 1 && r * 16 <= frame.height_px);
    for (std::size_t k = 0; k < text.size() && c + static_cast<int>(k) <= Screen::columns; ++k) {
        const Glyph& glyph = cp437_font[static_cast<std::uint8_t>(text[k])];
        const int x0 = (c + static_cast<int>(k) - 1) * 8, y0 = (r - 1) * 16;
        int colour = 0;
        for (int dy = 0; dy < 16; ++dy)
            for (int dx = 0; dx < 8; ++dx) {
                const int a = frame.attrs[static_cast<std::size_t>(y0 + dy) * frame.width_px + x0 + dx];
                const bool lit = (glyph[static_cast<std::size_t>(dy)] & (0x80 >> dx)) != 0;
                if (lit != (a != 0)) return false;
                if (a != 0 && colour != 0 && a != colour) return false;
                if (a != 0) colour = a;
            }
    }
    return true;
}

// Rows r0..r1 as the screen reads back, for the message of a failed check.
void print_rows(const Screen& screen, int r0, int r1) {
    const auto rows = screen_text(screen.frame());
    for (int r = r0; r <= r1; ++r) std::fprintf(stderr, "row %d: %s\n", r, rows.at(static_cast<std::size_t>(r - 1)).c_str());
}

void check_table(const Screen& screen, const Run& run) {
    static const char* const headers[12] = {"AUS.RAD.", "MIT.RAD.", "ZON.BREITE", "  DRT(0)", " DRT(1)", " DRO(1)",
                                            "OBS.FEHL.", " CORREK.", "CORR.FEHL", "  < KN >", " NEIGUNG", " < DH >"};
    const ZoneTable::Column* columns[12] = {&run.zones.outer_radius, &run.zones.mean_radius, &run.zones.zone_width,
                                            &run.zones.drt0, &run.zones.drt1, &run.zones.reading,
                                            &run.zones.observed_error, nullptr, &run.zones.corrected_error,
                                            &run.zones.kn, &run.zones.slope, &run.zones.dh};
    const int zones = static_cast<int>(run.mirror.zone_count);
    for (int k = 0; k < 12; ++k) {
        const int block = k / 6, column = 11 * (k % 6 + 1) - 3;
        const std::string header = headers[k];
        const int header_row = block == 0 ? 2 : 16;
        FUZZ_CHECK(shows(screen, header_row, column, header));
        for (int zone = 1; zone <= zones; ++zone) {
            const float value = columns[k] ? (*columns[k])[zone] : run.summary.correction;
            const float shown = static_cast<float>(std::floor(value * 1000.0L + 0.5L) / 1000);
            std::string text = picture_text("###.###", shown);
            // The next column's text starts 11 columns on and covers the rest.
            if (k % 6 != 5 && text.size() > 11) text.resize(11);
            const int row = zone + (block == 0 ? 3 : 17);
            FUZZ_CHECK(shows(screen, row, column, text));
        }
    }
}

// The cells of the CSV rows of `run`, row by row.
std::vector<std::vector<std::string>> csv_rows(const Run& run) {
    const std::string text = results_csv_block(run, 1, "t");
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        FUZZ_CHECK(end != std::string::npos);
        std::vector<std::string> row;
        std::size_t cell = start;
        for (std::size_t comma; (comma = text.find(',', cell)) < end; cell = comma + 1)
            row.push_back(text.substr(cell, comma - cell));
        row.push_back(text.substr(cell, end - cell));
        rows.push_back(row);
        start = end + 2;
    }
    return rows;
}

bool reads_back(const std::string& cell, float stored) {
    if (!std::isfinite(stored)) return cell.empty();
    char* end = nullptr;
    const float read = std::strtof(cell.c_str(), &end);
    return !cell.empty() && *end == '\0' && std::memcmp(&read, &stored, sizeof read) == 0;
}

// Returns whether the rows give the lambda/n figures.
bool check_csv(const Run& run) {
    const auto rows = csv_rows(run);
    FUZZ_CHECK(rows.size() == static_cast<std::size_t>(run.mirror.zone_count));
    bool figures = false;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const auto& row = rows[r];
        const int zone = static_cast<int>(r + 1);
        FUZZ_CHECK(row.size() == 23);
        const float stored[] = {run.zones.outer_radius[zone], run.zones.mean_radius[zone], run.zones.zone_width[zone],
                                run.zones.drt0[zone], run.zones.drt1[zone], run.zones.reading[zone],
                                run.zones.observed_error[zone], run.summary.correction,
                                run.zones.corrected_error[zone], run.zones.kn[zone], run.zones.slope[zone],
                                run.zones.dh[zone], run.zones.height[zone]};
        for (std::size_t k = 0; k < std::size(stored); ++k) FUZZ_CHECK(reads_back(row[8 + k], stored[k]));
        figures = !row[21].empty();
        FUZZ_CHECK(row[22].empty() != figures);
        if (figures) FUZZ_CHECK(reads_back(row[21], std::fabs(run.summary.accuracy_denominator)));
    }
    return figures;
}

void check_cursor(const Screen& screen) {
    FUZZ_CHECK(screen.cursor().row >= 1 && screen.cursor().row <= screen.text_rows());
    FUZZ_CHECK(screen.cursor().col >= 1 && screen.cursor().col <= Screen::columns + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Floats in(data, size);
    Run run;
    run.mirror.zone_count = static_cast<float>(2 + in.byte() % 9);
    run.mirror.diameter = fold(in.next(), 50, 1000);
    run.mirror.focal_length = fold(in.next(), run.mirror.diameter, static_cast<float>(100.0L * run.mirror.diameter));
    run.mirror.conic_constant = in.next();
    const float magnification = in.next();
    run.values.vertical_magnification = magnification != 0 ? magnification : 1;
    for (int zone = 1; zone <= static_cast<int>(run.mirror.zone_count); ++zone) {
        run.zones.outer_radius[zone] = in.next();
        run.zones.reading[zone] = in.next();
    }
    run.values.waves_per_mm = waves_per_mm_5600;

    // One platform and one screen for every input, made anew in place: the
    // screen's pixels are static storage, not a fresh 300 KB per input.
    static Platform platform;
    static std::optional<Screen> screen_storage;
    platform.keys.clear();
    platform.tones = 0;
    screen_storage.emplace(platform, platform, platform);
    Screen& screen = *screen_storage;
    screen.set_mode(12);
    screen.set_colour(7);
    screen.set_world_window(0, -24, 255, 175, WindowOrientation::y_up);

    try {
        run_reduction(run);
        const bool figures = check_csv(run);
        platform.keys = {"1", "x"};
        FUZZ_CHECK(main_menu(screen, run) == 1);
        results_table(screen, run);
        check_cursor(screen);
        check_table(screen, run);
        platform.keys = {"x", "\r"};
        show_curve(screen, run);
        check_cursor(screen);
        FUZZ_CHECK(platform.tones == 0 || platform.tones == 10);
        FUZZ_CHECK(figures == (platform.tones == 10));
        // The result line stands on row 28 as long as the surface
        // denominator's text ends before the tab to column 48: its number
        // text, from column 39, at most 8 characters.  (A longer one, as
        // 1E+07 and above, or 10000 and above kept to two decimals after a
        // negative magnification, breaks the line and scrolls the screen.)
        if (platform.tones == 10 && number_text(std::fabs(run.summary.accuracy_denominator)).size() <= 8) {
            const bool line = shows(screen, 28, 1, "Max. surface error for") && shows(screen, 28, 48, "( wavefron");
            if (!line) print_rows(screen, 26, 30);
            FUZZ_CHECK(line);
        }
        ask_magnification(screen, run);  // Enter keeps the magnification
        FUZZ_CHECK(run.values.vertical_magnification == (magnification != 0 ? magnification : 1));
        run_reduction(run);
        platform.keys = {"x"};
        show_curve(screen, run);
        check_cursor(screen);
    } catch (const IllegalFunctionCall&) {
        fuzz::fault("Illegal function call from a result screen");
    }
    FUZZ_CHECK(platform.keys.empty());
    return 0;
}
