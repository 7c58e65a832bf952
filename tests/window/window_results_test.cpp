// The window keeps a mirror's log too: a key file typed into the window
// under a private Xvfb, through two reductions to the end, leaves in the
// --log file the rows the headless run of the same keys writes, but for
// the times.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "temp_files.h"
#include "window/x_session.h"

namespace knifeedge {
namespace {

namespace fs = std::filesystem;

using testing::contents;

// The CSV text with the second cell of every row (the time) emptied.
std::string without_times(const std::string& csv) {
    return std::regex_replace(csv, std::regex("^([^,\r\n]*),[^,\r\n]*", std::regex::multiline), "$1,");
}

TEST(WindowResults, TheWindowWritesTheRowsOfTheHeadlessRun) {
    if (!testing::have_program("Xvfb")) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    testing::XvfbServer x;
    ASSERT_TRUE(x.running()) << "Xvfb did not start";
    setenv("SDL_AUDIODRIVER", "none", 1);
    const testing::TempFolder folder;
    const fs::path& dir = folder.path();
    // The session files of the window's run stay in the test's folder.
    const testing::SavedEnv data_home("XDG_DATA_HOME", (dir / "data").string());

    // A 200 mm f/6 paraboloid, four zones: magnification 5, then the curve
    // and magnification 20, then the end.
    const fs::path keys = dir / "keys.txt";
    std::ofstream(keys, std::ios::binary) << "x200\n1200\n\n-1\n\n\n\n\n0\n0.11\n0.23\n0.41\n5\n2 20\n5";
    const fs::path headless_log = dir / "headless.csv";
    const fs::path window_log = dir / "window.csv";
    const auto headless = testing::run_command(
        {KNIFEEDGE_BINARY, "--headless", "--keys", keys.string(), "--log", headless_log.string()});
    ASSERT_EQ(headless.exit_status, 0);
    const auto window =
        testing::run_command({"timeout", "60", KNIFEEDGE_BINARY, "--keys", keys.string(), "--log", window_log.string()});
    EXPECT_EQ(window.exit_status, 0);

    const std::string expected = contents(headless_log);
    // The header and two blocks of four rows.
    ASSERT_EQ(std::count(expected.begin(), expected.end(), '\n'), 1 + 8);
    EXPECT_EQ(without_times(contents(window_log)), without_times(expected));
}

}  // namespace
}  // namespace knifeedge
