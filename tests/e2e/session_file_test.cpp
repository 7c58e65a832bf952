// A run's session file: the keys the run took, as a key file, written so
// that replaying it gives the same screens and tones, keys typed ahead and
// the key the reduction drops included.  Headless runs keep one only when
// --session names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "e2e/session.h"
#include "temp_files.h"

namespace knifeedge {
namespace {

namespace fs = std::filesystem;

using testing::contents;

// The last dump of a folder (NNNN.txt, .fg.txt, .png) and its tones, as bytes.
std::vector<std::string> final_dump(const fs::path& dir) {
    int last = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 8 && name.substr(4) == ".txt") last = std::max(last, std::stoi(name.substr(0, 4)));
    }
    char stem[8];
    std::snprintf(stem, sizeof stem, "%04d", last);
    return {contents(dir / (std::string(stem) + ".txt")), contents(dir / (std::string(stem) + ".fg.txt")),
            contents(dir / (std::string(stem) + ".png")), contents(dir / "tones.txt")};
}

constexpr std::string_view to_menu = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n";

TEST(SessionFile, AHeadlessRunKeepsTheKeysItTookAndTheirReplayShowsTheSame) {
    const std::string menu(to_menu);
    const std::string before_magnification = menu.substr(0, menu.size() - 1);
    struct Case {
        std::string keys;
        int exit_status;
        std::string kept;  // the session file
    };
    const Case cases[] = {
        // Table, curve, a wrong key, the end; keys after it are never taken.
        {menu + "1 2 \n<F1>5" + "12x", 0, menu + "1 2 \n<F1>5"},
        // A key typed while the reduction runs is dropped by it.
        {before_magnification + "\n<ahead>71<shot> 5", 0, before_magnification + "\n<ahead>71 5"},
        // Keys typed ahead in a number and at the menu.
        {menu + "3<ahead>0<ahead>.5\n1\n2\n3\n\n<ahead>1", 3, menu + "3<ahead>0<ahead>.5\n1\n2\n3\n\n<ahead>1"},
        // The keys run out in the middle of the readings.
        {"x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.", 3, "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0."},
        // A key waiting before the program's first poll; names written
        // back in their key-file form.
        {"<ahead>x<Enter>2001<Backspace>\n<lt>", 3, "<ahead>x\n2001<Backspace>\n<lt>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const testing::TempFolder folder;
        const fs::path& dir = folder.path();
        const fs::path keys = dir / "keys.txt", kept = dir / "session.keys";
        std::ofstream(keys, std::ios::binary) << c.keys;
        std::string out, err;
        ASSERT_EQ(e2e::run_binary({"--headless", "--keys", keys.string(), "--dump", (dir / "first").string(),
                                   "--session", kept.string()},
                                  dir, out, err),
                  c.exit_status)
            << err;
        // Nothing but, when the keys ran out, the line that says where.
        const std::string first_err = err;
        EXPECT_EQ(first_err.empty(), c.exit_status != 3) << first_err;
        EXPECT_EQ(contents(kept), c.kept);
        ASSERT_EQ(e2e::run_binary({"--headless", "--keys", kept.string(), "--dump", (dir / "replay").string()}, dir,
                                  out, err),
                  c.exit_status)
            << err;
        EXPECT_TRUE(final_dump(dir / "first") == final_dump(dir / "replay")) << "the replay ends on another screen";
        auto without_file = [](std::string line, const fs::path& file) {
            const auto at = line.find(file.string());
            return at == std::string::npos ? line : line.erase(at, file.string().size());
        };
        EXPECT_EQ(without_file(err, kept), without_file(first_err, keys)) << "the replay waits where the run did";
    }
}

TEST(SessionFile, AHeadlessRunKeepsNoneUnlessNamed) {
    const testing::TempFolder folder;
    const fs::path& dir = folder.path();
    const fs::path keys = dir / "keys.txt";
    std::ofstream(keys, std::ios::binary) << "x200\n";
    const testing::SavedEnv data_home("XDG_DATA_HOME", (dir / "data").string());
    std::string out, err;
    EXPECT_EQ(e2e::run_binary({"--headless", "--keys", keys.string()}, dir, out, err), 3);
    EXPECT_FALSE(fs::exists(dir / "data"));
}

}  // namespace
}  // namespace knifeedge
