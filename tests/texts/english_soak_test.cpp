// Random sessions in English: tools/soak/soak.py runs each of them in German
// and again with --language en, with a shot at every table and curve; they
// must end alike, with the same tones and dumps, no German text that has a
// translation on an English screen, the table and the curve the same, and
// the texts of the table and of the final menu where the German ones stand.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>

namespace {

std::string quoted(const std::string& s) { return "'" + s + "'"; }

TEST(EnglishSoak, TwoHundredRandomSessionsShowTheSameResultsInEnglish) {
    const std::string script = std::string(KNIFEEDGE_TEST_DATA) + "/../tools/soak/soak.py";
    const std::string command = "python3 " + quoted(script) + " --binary " + quoted(KNIFEEDGE_BINARY) + " --texts " +
                                quoted(KNIFEEDGE_TEXTS_TOOL) + " --sessions 200 --seed 2 --jobs 4 --timeout 10 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr) << command;
    std::string output;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ASSERT_EQ(pclose(pipe), 0) << output;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, std::regex("soak: 200 sessions .* ended by choice 5: ([0-9]+)"))) << output;
    EXPECT_GE(std::stoi(m[1]), 100) << output;
}

}  // namespace
