// Random sessions of the headless program with a fixed seed: every one must
// end by its keys or by menu choice 5, in time, with nothing on standard
// error, and leave a session file whose replay gives the same dumps and
// tones (none when the keys hold no work); a passing soak leaves none of
// its temporary folders behind.  tools/soak/soak.py makes the key files and runs them; a longer
// soak is its --sessions and --seed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>

#include "temp_files.h"

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

TEST(Soak, ThreeHundredRandomSessionsEndCleanlyAndReplayFromTheirSessionFiles) {
    const std::string script = std::string(KNIFEEDGE_TEST_DATA) + "/../tools/soak/soak.py";
    // The soak's temporary folders go under a folder of this test's own.
    const knifeedge::testing::TempFolder temp;
    const std::string command = "TMPDIR=" + quoted(temp.path().string()) + " python3 " + quoted(script) +
                                " --binary " + quoted(KNIFEEDGE_BINARY) +
                                " --sessions 300 --seed 1 --jobs 4 --timeout 10 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    const int status = pclose(pipe);
    ASSERT_EQ(status, 0) << output;

    // Most sessions reach choice 5: the walk keeps in step with the
    // dialogue, so that the menu's rounds are really soaked.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, std::regex("ended by choice 5: ([0-9]+), by their keys: ([0-9]+)")))
        << output;
    EXPECT_GE(std::stoi(m[1]), 150) << output;
    EXPECT_EQ(std::stoi(m[1]) + std::stoi(m[2]), 300) << output;
    EXPECT_TRUE(std::filesystem::is_empty(temp.path())) << "the soak left folders behind";
}

}  // namespace
