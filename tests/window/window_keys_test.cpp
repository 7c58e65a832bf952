// Typed text into key texts: one code page 437 byte per character; what the
// code page lacks, and what it shows in the places of the control keys, is
// no key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/sdl_keys.h"

namespace knifeedge {
namespace {

TEST(WindowKeys, TypedTextGivesOneCodePage437ByteACharacter) {
    const std::vector<std::string> expected = {"a", "\x84", "\xE1", "7"};  // a ä ß 7
    EXPECT_EQ(keys_from_text_input("aäß7"), expected);
}

TEST(WindowKeys, CharactersShownWhereTheControlKeysStandAreNoKeys) {
    // ♪ is shown by 0x0D (Enter), ◘ by 0x08 (Backspace), ○ by 0x09 (Tab),
    // ← by 0x1B (Escape): typed as text they must not act as those keys.
    EXPECT_TRUE(keys_from_text_input("♪◘○←").empty());
    // € has no place in the code page.
    EXPECT_TRUE(keys_from_text_input("€").empty());
}

}  // namespace
}  // namespace knifeedge
