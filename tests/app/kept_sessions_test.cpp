// Kept sessions as a user finds them again: a run that typed no value keeps
// no file; --resume without a file takes the newest session that holds
// work and says which and how far it got; a file that is no key file (the
// results CSV beside a session, NUL bytes, not UTF-8) or is too large is
// refused by --resume and --keys in one line with status 2, and nothing is
// written; --sessions lists what is kept; the results of a resumed session
// begin with the earlier session's blocks as they stand; the same test
// reduced twice makes one block; files the user names follow the umask.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>

#include "app/results_files.h"
#include "csv_rows.h"
#include "app/session_setup.h"
#include "dialogue/dialogue.h"
#include "e2e/session.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/headless_run_status.h"
#include "platform/keys/key_file_check.h"
#include "presentation/results_csv.h"
#include "temp_files.h"

namespace knifeedge {
namespace {

namespace fs = std::filesystem;
using testing::contents;

// Title key, a 200 mm f/6 sphere with the recommended zones (4) and radii,
// four readings, the magnification kept: the main menu after one test.
const std::string to_menu = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n0.2\n0.3\n\n";
// The same, cut off at the third reading.
const std::string in_readings = "x200\n1200\n\n\n\n\n\n\n0\n0.1\n";

std::size_t lines_in(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Every run the dialogue reduces while it replays `keys` without a window.
std::vector<Run> runs_of(std::string_view keys) {
    std::string error;
    HeadlessPlatform platform(parse_key_script(keys, "keys", error), std::nullopt);
    auto screen = std::make_unique<Screen>(platform, platform, platform);
    std::vector<Run> runs;
    std::ostringstream ignored;
    run_to_exit_status([&] { run_dialogue(*screen, [&](const Run& run) { runs.push_back(run); }); }, ignored);
    return runs;
}

class KeptSessions : public testing::DataHomeTest {
protected:
    fs::path write(const fs::path& name, std::string_view text) const {
        return testing::write_file(root_ / name, text);
    }
    int run(const std::vector<std::string>& args) { return e2e::run_binary(args, root_, out_, err_); }
    std::string out_, err_;
};

TEST_F(KeptSessions, WhatIsNoKeyFileIsRefusedByResumeAndKeysInOneLineWithStatus2) {
    const std::string csv = std::string(results_csv_header()) + "1,2026-12-31T09:15:58+01:00,200,1200\r\n";
    std::string spreadsheet_header = "\"";
    for (const char c : results_csv_header().substr(0, results_csv_header().size() - 2))
        spreadsheet_header += c == ',' ? std::string("\";\"") : std::string(1, c);
    spreadsheet_header += "\"\n";
    struct Case {
        std::string name;
        std::string bytes;
        std::string why;  // words of the line after the file's name
    };
    const Case cases[] = {
        {"2026-12-31_142501.csv", csv, ": not a key file: it is a results file (CSV)"},
        {"bom.csv", "\xef\xbb\xbf" + csv, ": not a key file: it is a results file (CSV)"},
        // As a spreadsheet in a locale with decimal commas saves it again.
        {"saved.csv", "\xef\xbb\xbf" + spreadsheet_header + "1;\"2026-12-31T09:15:58+01:00\";200;1200\n",
         ": not a key file: it is a results file (CSV)"},
        {"nul.keys", std::string("x200\n\0\n", 7), ": not a key file: it holds NUL bytes"},
        {"latin1.keys", "x200\nDurchmesser \xe4\n", ": not a key file: it is not UTF-8 text (byte 18)"},
        {"overlong.keys", "x\xc0\xaf", ": not a key file: it is not UTF-8 text (byte 2)"},
        {"syntax.keys", "x200\n1<Enterr>", ":2:2: "},  // a key file's own fault keeps its place
    };
    for (const auto& c : cases) {
        const fs::path file = write(c.name, c.bytes);
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"--resume", file.string()}, {"--keys", file.string()},
              {"--headless", "--keys", file.string()}}) {
            SCOPED_TRACE(c.name + " " + args[0]);
            EXPECT_EQ(run(args), 2) << err_;
            EXPECT_EQ(err_.rfind("knifeedge: " + file.string() + c.why, 0), 0u) << err_;
            EXPECT_EQ(lines_in(err_), 1u) << err_;
            EXPECT_FALSE(fs::exists(root_ / "data")) << "a session file was made";
        }
    }
    // Text in other scripts is a key file like any other.
    EXPECT_EQ(not_a_key_file("x200\n<Esc>äöüß°λ\n"), std::nullopt);
}

TEST_F(KeptSessions, ASessionFileOneByteLargerThan1MiBIsRefusedWithItsLine) {
    const fs::path file = write("big.keys", to_menu + std::string(max_key_file_bytes + 1 - to_menu.size(), ' '));
    ASSERT_EQ(fs::file_size(file), (std::size_t{1} << 20) + 1);
    EXPECT_EQ(run({"--resume", file.string()}), 2) << err_;
    EXPECT_EQ(err_, "knifeedge: " + file.string() + ":1:1: the session file is larger than 1 MiB\n");
    EXPECT_FALSE(fs::exists(root_ / "data"));
}

TEST_F(KeptSessions, ARunKeepsAFileOnlyOnceAValueIsTyped) {
    struct Case {
        std::string keys;
        bool kept;
    };
    const Case cases[] = {
        {"", false},
        {"x", false},                  // the title's key alone
        {"x\n", false},                // Enter at the first prompt
        {"\n<Esc><Backspace>\n", false},  // keys without a character
        {"x2", true},                  // a value begun at the first prompt
        {"2" + to_menu.substr(1) + "5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("keys \"" + c.keys + "\"");
        const fs::path keys = write("k.keys", c.keys);
        const fs::path session = root_ / "s.keys";
        fs::remove(session);
        const int status = run({"--headless", "--keys", keys.string(), "--session", session.string()});
        EXPECT_TRUE(status == 0 || status == 3) << err_;
        EXPECT_EQ(fs::exists(session), c.kept) << err_;
        if (c.kept) {
            EXPECT_EQ(std::regex_replace(contents(session), std::regex("<ahead>"), ""), c.keys);
        }
    }
}

TEST_F(KeptSessions, ResumeWithoutAFileTakesTheNewestSessionThatHoldsWorkAndSaysWhich) {
    const fs::path work = write("data/knifeedge/sessions/2026-12-30_090000.keys", in_readings);
    write("data/knifeedge/sessions/2026-12-31_080000.keys", "x\n");                    // only looked
    write("data/knifeedge/sessions/2026-12-31_090000.keys", std::string(results_csv_header()));  // junk
    write("data/knifeedge/sessions/2026-12-31_100000.keys", "");                       // empty
    std::ostringstream err;
    const auto resumed = session_to_resume(std::nullopt, err);
    ASSERT_TRUE(resumed) << err.str();
    EXPECT_EQ(resumed->file, work);
    EXPECT_EQ(err.str(), "knifeedge: resuming " + work.string() + ": readings 2 of 4\n");

    fs::remove(work);
    std::ostringstream none;
    EXPECT_FALSE(session_to_resume(std::nullopt, none));
    EXPECT_NE(none.str().find(sessions().string() + ": no kept session holds work"), std::string::npos) << none.str();
}

TEST_F(KeptSessions, SessionsListsEachKeptSessionNewestFirstAndNamesAForeignFile) {
    write("data/knifeedge/sessions/2026-12-30_090000.keys", to_menu + "1 5");  // finished
    write("data/knifeedge/sessions/2026-12-30_100000.keys", "<FixedSource>" + to_menu);  // of a fixed source
    write("data/knifeedge/sessions/2026-12-31_142501.keys", in_readings);      // unfinished
    write("data/knifeedge/sessions/2026-12-31_150000.keys", "");              // empty
    write("data/knifeedge/sessions/2026-12-31_160000.keys", std::string("x\0y", 3));  // foreign
    write("data/knifeedge/sessions/notes.txt", "mirror no. 2");
    ASSERT_EQ(run({"--sessions"}), 0) << err_;
    const fs::path dir = sessions();
    EXPECT_EQ(out_, (dir / "2026-12-31_160000.keys").string() +
                        "  2026-12-31 16:00:00  not taken up: not a key file: it holds NUL bytes\n" +
                        (dir / "2026-12-31_142501.keys").string() +
                        "  2026-12-31 14:25:01  200 mm, f 1200 mm, 4 zones  readings 2 of 4\n" +
                        (dir / "2026-12-30_100000.keys").string() +
                        "  2026-12-30 10:00:00  200 mm, f 1200 mm, 4 zones, fixed source  1 test, at the menu\n" +
                        (dir / "2026-12-30_090000.keys").string() +
                        "  2026-12-30 09:00:00  200 mm, f 1200 mm, 4 zones  1 test, ended with choice 5\n");
    EXPECT_EQ(err_, "");
}

TEST_F(KeptSessions, ASessionsFolderThatCannotBeReadIsNamedNotTakenForAnEmptyOne) {
    write("data/knifeedge/sessions", "not a folder");
    const std::string line = "knifeedge: " + sessions().string() + ": Not a directory\n";
    EXPECT_EQ(run({"--sessions"}), 2);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_, line);
    std::ostringstream err;
    EXPECT_FALSE(session_to_resume(std::nullopt, err));
    EXPECT_EQ(err.str(), line);
}

TEST_F(KeptSessions, HowFarASessionGotIsNamedAtEachStop) {
    const std::pair<std::string, std::string> cases[] = {
        {"x200\n", "mirror not entered yet  at the mirror's data"},
        {to_menu, "200 mm, f 1200 mm, 4 zones  1 test, at the menu"},
        {to_menu + "1", "200 mm, f 1200 mm, 4 zones  1 test, at the table"},
        {to_menu + "2", "200 mm, f 1200 mm, 4 zones  1 test, at the curve"},
        {to_menu + "2 3\n3", "200 mm, f 1200 mm, 4 zones  2 tests, readings 0 of 4"},
    };
    for (const auto& [keys, line] : cases) {
        write("data/knifeedge/sessions/2026-12-31_142501.keys", keys);
        ASSERT_EQ(run({"--sessions"}), 0) << err_;
        EXPECT_NE(out_.find("  2026-12-31 14:25:01  " + line + "\n"), std::string::npos) << keys << "\n" << out_;
    }
}

TEST_F(KeptSessions, AResumedSessionsResultsBeginWithTheEarlierBlocksAsTheyStand) {
    // The earlier session's results, taken at a time long past.
    const fs::path log = root_ / "first.csv";
    ASSERT_EQ(run({"--headless", "--keys", write("k.keys", to_menu + "5").string(), "--log", log.string()}), 0) << err_;
    const std::string first = contents(log);
    const std::string header(results_csv_header());
    ASSERT_EQ(first.rfind(header, 0), 0u);
    const std::string earlier_blocks =
        std::regex_replace(first.substr(header.size()), std::regex(",[0-9T:+-]{25},"), ",2020-02-03T04:05:06+01:00,");
    ASSERT_NE(earlier_blocks, first.substr(header.size()));
    const fs::path earlier = write("earlier.csv", header + earlier_blocks);

    // The replayed test comes again, then a new one with magnification 3.
    std::ostringstream warnings;
    const fs::path session_path = root_ / "resumed.keys";
    SessionFile session = SessionFile::at_path(session_path, warnings);
    session.record("x");
    ResultsFiles results(warnings);
    const std::vector<knifeedge::Run> runs = runs_of(to_menu + "2 \n2 3\n");
    ASSERT_EQ(runs.size(), 3u);  // after the readings, after the curve (kept), after the curve (3)
    const ReductionListener listener = results_listener(results, std::nullopt, 1, session, earlier);
    for (const knifeedge::Run& run : runs) listener(run);
    const std::string resumed = contents(results_file_beside(session_path));
    ASSERT_EQ(resumed.rfind(header + earlier_blocks, 0), 0u) << resumed;
    const auto rows = testing::rows_of(resumed.substr(header.size() + earlier_blocks.size()));
    ASSERT_EQ(rows.size(), 4u) << resumed;  // one test of four zones
    for (const auto& row : rows) EXPECT_EQ(row[0], "2");
    EXPECT_EQ(warnings.str(), "");
}

TEST_F(KeptSessions, TheSameTestReducedAgainMakesNoBlockButANewMagnificationDoes) {
    const fs::path log = root_ / "mirror.csv";
    // The curve left with Enter (kept), then with 0 (kept), then with 3.
    const fs::path keys = write("k.keys", to_menu + "2 \n2 0\n2 3\n5");
    ASSERT_EQ(run({"--headless", "--keys", keys.string(), "--log", log.string()}), 0) << err_;
    const auto rows = testing::rows_of(contents(log));
    ASSERT_EQ(rows.size(), 1u + 2 * 4) << contents(log);
    ASSERT_EQ(rows[0][6], "magnification");
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const bool second = i > 4;
        EXPECT_EQ(rows[i][0], second ? "2" : "1");
        EXPECT_EQ(rows[i][6], second ? "3" : "1");
    }
}

TEST_F(KeptSessions, FilesTheUserNamesFollowTheUmaskTheProgramsOwnStayPrivate) {
    const fs::path keys = write("k.keys", to_menu + "5");
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{002}}) {
        SCOPED_TRACE("umask " + std::to_string(mask));
        for (const char* name : {"log.csv", "named.keys", "named.csv"}) fs::remove(root_ / name);
        const mode_t before = umask(mask);
        const int status = run({"--headless", "--keys", keys.string(), "--log", (root_ / "log.csv").string(),
                                "--session", (root_ / "named.keys").string()});
        umask(before);
        ASSERT_EQ(status, 0) << err_;
        EXPECT_EQ(testing::mode_of(root_ / "log.csv"), 0666u & ~mask);
        EXPECT_EQ(testing::mode_of(root_ / "named.keys"), 0666u & ~mask);
        EXPECT_EQ(testing::mode_of(root_ / "named.csv"), 0666u & ~mask);
    }
}

TEST_F(KeptSessions, VersionPrintsTheProjectsVersion) {
    // The version CMake's project() states.
    const std::string lists = contents(fs::path(KNIFEEDGE_TEST_DATA) / ".." / "CMakeLists.txt");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(lists, m, std::regex(R"(project\(knifeedge VERSION ([0-9.]+))")));
    ASSERT_EQ(run({"--version"}), 0) << err_;
    // Then who holds the copyright, under which licence.
    EXPECT_EQ(out_, "knifeedge " + m[1].str() +
                        "\nCopyright (c) The knifeedge authors; licence MIT (see LICENSE and THIRD-PARTY-NOTICES "
                        "among the program's documents)\n");
    const std::string first_out = out_;
    // A language the screens do not have is no matter for what shows none.
    setenv("KNIFEEDGE_LANGUAGE", "fr", 1);
    const int version = run({"--version"});
    const std::string version_out = out_;
    const int sessions = run({"--sessions"});
    unsetenv("KNIFEEDGE_LANGUAGE");
    EXPECT_EQ(version, 0) << err_;
    EXPECT_EQ(version_out, first_out);
    EXPECT_EQ(sessions, 0) << err_;
    EXPECT_EQ(err_, "");
}

}  // namespace
}  // namespace knifeedge
