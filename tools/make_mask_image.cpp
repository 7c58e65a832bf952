// Writes src/screen/stored_mask.cpp: the Couder mask that draw_mask_image
// draws, as runs of one attribute.  Built with the tests' tree:
//   cmake --build build --target make_mask_image
//   build/src/screen/make_mask_image > src/screen/stored_mask.cpp
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "screen/pictures.h"
#include "screen/stored_mask.h"

namespace {

// A platform that shows nothing: the mask is drawn unseen.
struct Unseen final : knifeedge::Display, knifeedge::KeySource, knifeedge::ToneSink {
    void present(const knifeedge::Frame&) override {}
    std::string poll_key() override { return {}; }
    void play_tone(float, float) override {}
};

}  // namespace

int main() {
    Unseen unseen;
    knifeedge::Screen screen(unseen, unseen, unseen);
    const knifeedge::Image mask = knifeedge::draw_mask_image(screen);
    std::vector<std::uint16_t> runs;
    // No step in the loop header: i moves on by the length of each run, and as n starts at 1 every
    // pass takes at least one pixel.
    for (std::size_t i = 0; i < mask.attrs.size();) {
        // The cap of 4096 keeps n - 1 within 12 bits, so 5000 equal pixels become two runs, of
        // 4096 and 904.
        std::size_t n = 1;
        while (i + n < mask.attrs.size() && mask.attrs[i + n] == mask.attrs[i] && n < 4096) ++n;
        // Attribute in the top four bits, length less one below: attribute 7 over 300 pixels gives
        // 0x712b. Only the attribute's low four bits are kept.
        runs.push_back(static_cast<std::uint16_t>((mask.attrs[i] & 0x0F) << 12 | (n - 1)));
        i += n;
    }
    std::printf("// Written by tools/make_mask_image.cpp: the Couder mask of draw_mask_image,\n"
                "// %d x %d pixels in %zu runs (see stored_mask.h).\n"
                "#include \"screen/stored_mask.h\"\n\nnamespace knifeedge {\n\nnamespace {\n\n"
                "constexpr std::uint16_t runs[] = {\n",
                mask.width, mask.height, runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
        std::printf("%s0x%04x,%s", i % 10 == 0 ? "    " : "", static_cast<unsigned>(runs[i]), i % 10 == 9 ? "\n" : " ");
    // A full row of ten has already ended its line, so only a short last row needs the line break
    // before the brace.
    std::printf("%s};\n\n}  // namespace\n\nconst std::span<const std::uint16_t> stored_mask_runs = runs;\n\n"
                "}  // namespace knifeedge\n",
                runs.size() % 10 == 0 ? "" : "\n");
    // The text is already written by now, so a size mismatch shows only in exit status 1.
    return mask.width == knifeedge::stored_mask_width_px && mask.height == knifeedge::stored_mask_height_px ? 0 : 1;
}
