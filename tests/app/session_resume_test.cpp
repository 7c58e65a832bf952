// Taking a session up again: the keys of the file in order, without the key
// that ended a session by menu choice 5 (and without what came after it),
// the newest session when no file is named; a file that is no session is
// refused in one line with its place, exit status 2, and nothing written.
#include "app/session_setup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "e2e/session.h"
#include "temp_files.h"

namespace knifeedge {
namespace {

namespace fs = std::filesystem;

// Title key, a 200 mm f/6 sphere with the recommended zones and radii, four
// readings, the magnification kept: the main menu.
constexpr std::string_view to_menu = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n";

ScriptItems items_of(std::string_view text) {
    std::string error;
    auto items = parse_key_script(text, "expected", error);
    EXPECT_EQ(error, "") << text;
    return items;
}

class SessionResume : public testing::DataHomeTest {
protected:
    // The file `name` under root_ holding `text`.
    fs::path write(const std::string& name, std::string_view text) const {
        return testing::write_file(root_ / name, text);
    }
};

TEST_F(SessionResume, ASessionEndedByChoice5ResumesWithoutTheKeyThatEndedIt) {
    const std::string menu(to_menu);
    struct Case {
        std::string file;
        std::string replayed;
        int reductions;  // tests: one after the readings, one after each new magnification
    };
    const Case cases[] = {
        {menu + "1 5", menu + "1 ", 1},
        {menu + "1 5" + "12x", menu + "1 ", 1},                  // keys after the end were never taken
        {"5" + menu.substr(1) + "5", "5" + menu.substr(1), 1},  // a 5 at the title is only the title's key
        {menu + "1<shot> 2 \n5", menu + "1 2 \n", 1},            // shots are no keys; the kept magnification no test
        {menu + "2 3\n5", menu + "2 3\n", 2},                    // a new magnification is a new test
        {menu + "<ahead>7" + "1 5", menu + "<ahead>71 ", 1},     // the key the reduction dropped stays
    };
    for (const auto& c : cases) {
        std::ostringstream err;
        const auto resumed = session_to_resume(write("s.keys", c.file).string(), err);
        ASSERT_TRUE(resumed) << err.str();
        EXPECT_EQ(resumed->keys, items_of(c.replayed)) << c.file;
        EXPECT_EQ(resumed->reductions, c.reductions) << c.file;
        EXPECT_EQ(err.str(), "");
    }
}

// A fixed-source session is taken up as one: its keys keep <FixedSource>,
// and its replay converts the readings as the session did.
TEST_F(SessionResume, AFixedSourceSessionResumesAsOne) {
    const std::string file = "<FixedSource>" + std::string(to_menu) + "2 3\n5";
    std::ostringstream err;
    const auto resumed = session_to_resume(write("s.keys", file).string(), err);
    ASSERT_TRUE(resumed) << err.str();
    EXPECT_TRUE(resumed->keys.fixed_source());
    EXPECT_EQ(resumed->keys, items_of("<FixedSource>" + std::string(to_menu) + "2 3\n"));
    EXPECT_EQ(resumed->reductions, 2);
}

TEST_F(SessionResume, ASessionThatWasCutOffResumesWithEveryKey) {
    const std::string menu(to_menu);
    const std::pair<std::string, int> cases[] = {
        {"x200\n12", 0}, {menu, 1}, {menu + "1 2", 1}, {"<ahead>x200\n1200\n5", 0}};
    for (const auto& [file, reductions] : cases) {
        std::ostringstream err;
        const auto resumed = session_to_resume(write("s.keys", file).string(), err);
        ASSERT_TRUE(resumed) << err.str();
        EXPECT_EQ(resumed->keys, items_of(file)) << file;
        EXPECT_EQ(resumed->reductions, reductions) << file;
    }
}

TEST_F(SessionResume, WithoutAFileTheNewestSessionIsTakenUp) {
    write("data/knifeedge/sessions/2026-12-30_090000.keys", "x100\n");
    write("data/knifeedge/sessions/2026-12-31_142501.keys", "x200\n");
    write("data/knifeedge/sessions/2026-12-31_142501-2.keys", "x300\n");
    std::ostringstream err;
    const auto resumed = session_to_resume(std::nullopt, err);
    ASSERT_TRUE(resumed) << err.str();
    EXPECT_EQ(resumed->keys, items_of("x300\n"));
}

TEST_F(SessionResume, WhatIsNoSessionIsRefusedInOneLineWithItsPlace) {
    fs::create_directories(root_ / "folder.keys");
    struct Case {
        std::optional<std::string> name;  // nullopt: a file that is not there
        std::string text;
        std::string place;                // after the path
    };
    const Case cases[] = {
        {std::nullopt, "", ":1:1: "},
        {"folder.keys", "", ":1:1: "},
        {"utf8.keys", "x200\n\xC3(", ": not a key file: it is not UTF-8 text"},
        {"name.keys", "x200\n1<Enterr>", ":2:2: "},
        {"open.keys", "x200\n\n<Esc", ":3:1: "},
    };
    for (const auto& c : cases) {
        const fs::path path = !c.name ? root_ / "missing.keys"
                              : c.name == "folder.keys" ? root_ / "folder.keys"
                                                        : write(*c.name, c.text);
        std::ostringstream err;
        EXPECT_FALSE(session_to_resume(path.string(), err)) << path;
        const std::string line = err.str();
        EXPECT_EQ(line.rfind("knifeedge: " + path.string() + c.place, 0), 0u) << line;
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    }
    std::ostringstream err;
    EXPECT_FALSE(session_to_resume(std::nullopt, err)) << "no session kept yet";
    EXPECT_NE(err.str().find(sessions().string()), std::string::npos) << err.str();
}

TEST_F(SessionResume, TheProgramRefusesABadFileWithStatus2AndWritesNothing) {
    const fs::path bad = write("bad.keys", "x200\n1<Foo>");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--resume", bad.string()},
                                                std::vector<std::string>{"--resume"},
                                                std::vector<std::string>{"--resume", (root_ / "nowhere").string()}}) {
        std::string out, err;
        EXPECT_EQ(e2e::run_binary(args, root_, out, err), 2) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(root_ / "data")) << "a session file was made";
    }
}

TEST_F(SessionResume, OptionsThatDoNotGoTogetherAreRefused) {
    const fs::path keys = write("k.keys", "x");
    const std::vector<std::vector<std::string>> cases = {
        {"--no-session", "--session", (root_ / "s.keys").string()},
        {"--headless", "--resume", keys.string()},
        {"--keys", keys.string(), "--resume"},
        {"--resume", keys.string(), "--resume"},
        {"--session"},
    };
    for (const auto& args : cases) {
        std::string out, err;
        EXPECT_EQ(e2e::run_binary(args, root_, out, err), 2) << args[0] << " " << err;
        EXPECT_NE(err.find("knifeedge: "), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(root_ / "s.keys"));
    }
}

TEST_F(SessionResume, HelpSaysWhereSessionsAreKeptHowToResumeAndHowToTurnItOff) {
    std::string out, err;
    ASSERT_EQ(e2e::run_binary({"--help"}, root_, out, err), 0) << err;
    for (const char* words : {"knifeedge/sessions/", "~/.local/share/knifeedge/sessions/", "--resume [FILE]",
                              "--no-session", "--session FILE", "choice 5"})
        EXPECT_NE(out.find(words), std::string::npos) << words << "\n" << out;
}

}  // namespace
}  // namespace knifeedge
