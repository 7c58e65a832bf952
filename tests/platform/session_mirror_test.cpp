// The mirror a session's keys have typed, found by replaying them: at the
// readings, after a test, and not while the mirror's data are still being
// typed; and the replay ends wherever the keys stop, for every prefix of
// the guide's and the report's sessions.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/keys/key_script.h"
#include "platform/keys/session_mirror.h"

namespace knifeedge {
namespace {

ScriptItems items_of(const std::string& text) {
    std::string error;
    ScriptItems items = parse_key_script(text, "keys.txt", error);
    EXPECT_EQ(error, "");
    return items;
}

// The guide's mirror as typed: 150 mm, f 1200 mm, five zones, a paraboloid.
const std::string mirror = "\n150\n1200\n5\n-1\n29\n43\n55\n66\n75\n";
const std::string test = mirror + "0\n0.15\n0.30\n0.46\n0.63\n100\n";
const std::vector<float> radii{29, 43, 55, 66, 75};

TEST(SessionMirror, TheMirrorOnceItsDataAreTypedNotBefore) {
    struct Case {
        const char* what;
        std::string keys;
        bool found;
    };
    const Case cases[] = {
        {"at the first reading", mirror, true},
        {"halfway through the readings", mirror + "0\n0.15\n0.3", true},
        {"at the magnification", mirror + "0\n0.15\n0.30\n0.46\n0.63\n", true},
        {"at the menu after a test", test, true},
        {"at the table", test + "1", true},
        {"at the curve", test + "2", true},
        {"at new readings of the same mirror", test + "3" + "0.1\n", true},
        {"at the title", "", false},
        {"at the diameter", "\n", false},
        {"diameter typed, no Enter yet", "\n150", false},
        {"at the zones' count", "\n150\n1200\n", false},
        {"at the last radius", "\n150\n1200\n5\n-1\n29\n43\n55\n66\n", false},
        {"new mirror data begun after a test", test + "4" + "200\n", false},
    };
    for (const Case& c : cases) {
        const MirrorReplay replay = typed_mirror(items_of(c.keys));
        ASSERT_EQ(replay.mirror.has_value(), c.found) << c.what;
        if (!c.found) continue;
        EXPECT_EQ(replay.mirror->diameter_mm, 150) << c.what;
        EXPECT_EQ(replay.mirror->zone_outer_mm, radii) << c.what;
    }
}

TEST(SessionMirror, RadiiTakenAsTheDialogueTakesThem) {
    // Enter at a radius takes the recommended radius, rounded to a whole mm:
    // for 200 mm and four zones 44, 66, 84 and 100.
    const MirrorReplay replay = typed_mirror(items_of("\n200\n1200\n4\n-1\n\n\n\n\n"));
    ASSERT_TRUE(replay.mirror.has_value());
    EXPECT_EQ(replay.mirror->diameter_mm, 200);
    EXPECT_EQ(replay.mirror->zone_outer_mm, (std::vector<float>{44, 66, 84, 100}));
}

TEST(SessionMirror, EveryPrefixOfTheGuidesSessionsEnds) {
    const std::filesystem::path docs = std::filesystem::path(KNIFEEDGE_TEST_DATA).parent_path() / "docs";
    int files = 0;
    for (const char* folder : {"sessions", "sessions/page", "report"}) {
        if (!std::filesystem::is_directory(docs / folder)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(docs / folder)) {
            if (entry.path().extension() != ".keys") continue;
            ++files;
            std::string error;
            const auto items = read_key_file(entry.path().string(), error);
            ASSERT_TRUE(items.has_value()) << error;
            for (std::size_t n = 0; n <= items->size(); ++n) {
                ScriptItems prefix = *items;
                prefix.keep_first(n);
                // A replay that did not end would not return; one that ends
                // takes its Enters and a few rounds of the closing keys.
                EXPECT_LT(typed_mirror(prefix).keys_after, 200u) << entry.path() << " after " << n << " items";
            }
        }
    }
    EXPECT_GT(files, 10);
}

}  // namespace
}  // namespace knifeedge
