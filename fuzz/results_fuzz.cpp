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
// the grid.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>

#include "dialogue/readings.h"
#include "fuzz_keys.h"
#include "presentation/presentation.h"
#include "reduction/reduction.h"
#include "screen/screen.h"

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

    Platform platform;
    Screen screen(platform, platform, platform);
    screen.set_mode(12);
    screen.set_colour(7);
    screen.set_world_window(0, -24, 255, 175, WindowOrientation::y_up);

    try {
        run_reduction(run);
        platform.keys = {"1", "x"};
        FUZZ_CHECK(main_menu(screen, run) == 1);
        results_table(screen, run);
        check_cursor(screen);
        platform.keys = {"x", "\r"};
        show_curve(screen, run);
        check_cursor(screen);
        FUZZ_CHECK(platform.tones == 0 || platform.tones == 10);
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
