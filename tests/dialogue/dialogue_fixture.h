// A screen on the deterministic test platform with the pictures of start-up
// made, and helpers that run a dialogue on typed keys until it returns or
// the keys run out, so that the screen can be read at that moment.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "dialogue/dialogue_state.h"
#include "screen/pictures.h"
#include "screen/test_platform.h"

namespace knifeedge::testing {

struct DialogueFixture : ::testing::Test, ScreenFixture {
    DialogueState state;

    DialogueFixture() { draw_intro_picture(screen, state.pictures); }

    // Types `keys` ("\r" is Enter) and runs `dialogue`; true when it
    // returned, false when it was still waiting for a key at the end.
    template <typename Dialogue>
    bool run_on(std::string_view keys, Dialogue dialogue) {
        platform.keys.clear();
        platform.empty_polls = 0;
        platform.type(keys);
        try {
            dialogue();
        } catch (const SessionEnded&) {
            return false;
        }
        return true;
    }

    std::string row(int r) const { return row_text(screen, r); }
    // Row r with the cells of the green entry frame's sides blanked: its
    // edges at pixel x 16 and 491 fall into columns 3 and 62.
    std::string row_in_frame(int r) const {
        std::string out;
        int column = 1;
        const std::string line = row(r);
        for (size_t i = 0; i < line.size(); ++column) {
            size_t n = 1;
            while (i + n < line.size() && (static_cast<unsigned char>(line[i + n]) & 0xC0) == 0x80) ++n;
            const std::string ch = line.substr(i, n);
            out += (column == 3 || column == 62) && ch == "\u2592" ? std::string(" ") : ch;
            i += n;
        }
        return out;
    }
    char colour_at(int r, int c) const {
        return screen_colours(screen.frame()).at(static_cast<size_t>(r - 1)).at(static_cast<size_t>(c - 1));
    }
};

// `text` padded with blanks to the 80 columns of a row.
inline std::string full_row(std::string text) {
    // Counted in screen characters: the multi-byte letters of UTF-8 count once.
    size_t chars = 0;
    for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
    if (chars < 80) text.append(80 - chars, ' ');
    return text;
}

}  // namespace knifeedge::testing
