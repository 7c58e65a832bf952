// knifeedge report on results files the program wrote itself (headless runs
// with --log): the text and JSON forms, the sessions folder with a resumed
// session's file that repeats the killed session's tests, the HTML file
// replaced through a rename, and every bad input named with its file and
// line and status 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "e2e/session.h"

#include <algorithm>
#include "temp_files.h"

namespace knifeedge::testing {
namespace {

using e2e::run_binary;

// A 150 mm f/8 paraboloid: five sets of readings at one sitting (choice 3
// after each), the last shown again at another magnification.
std::string sitting_keys(const std::vector<std::string>& sets) {
    std::string keys = "\n150\n1200\n5\n-1\n29\n43\n55\n66\n75\n";
    for (std::size_t i = 0; i < sets.size(); ++i) {
        if (i) keys += "3";
        keys += sets[i] + "100\n";
    }
    return keys + "2k50\n5";
}

const std::vector<std::string> five_sets = {
    "0\n0.15\n0.30\n0.46\n0.63\n", "0\n0.16\n0.31\n0.45\n0.64\n", "0.01\n0.15\n0.29\n0.47\n0.62\n",
    "0\n0.14\n0.30\n0.46\n0.63\n", "0\n0.15\n0.32\n0.46\n0.64\n"};

class ReportCommand : public TempFolderTest {
protected:
    // The CSV a headless run of `keys` logs.
    std::string logged(const std::string& keys, const std::string& name) {
        write_file(root_ / (name + ".keys"), keys);
        std::string out, err;
        const int status = run_binary({"--headless", "--keys", (root_ / (name + ".keys")).string(), "--log",
                                       (root_ / (name + ".csv")).string()},
                                      root_, out, err);
        EXPECT_EQ(status, 0) << err;
        return contents(root_ / (name + ".csv"));
    }
    int report(const std::vector<std::string>& args, std::string& out, std::string& err) {
        std::vector<std::string> all = {"report"};
        all.insert(all.end(), args.begin(), args.end());
        return run_binary(all, root_, out, err);
    }
};

TEST_F(ReportCommand, ASittingOfFiveSetsAndItsAverage) {
    logged(sitting_keys(five_sets), "mirror");
    std::string out, err;
    ASSERT_EQ(report({(root_ / "mirror.csv").string()}, out, err), 0) << err;
    EXPECT_NE(out.find("Mirror D 150 mm, F 1200 mm, b -1, 5 zones to 29 43 55 66 75 mm"), std::string::npos) << out;
    EXPECT_NE(out.find("test 6/1"), std::string::npos) << out;
    EXPECT_NE(out.find("same set as 5"), std::string::npos) << out;
    EXPECT_NE(out.find("average 1      5"), std::string::npos) << out;
    EXPECT_TRUE(err.empty()) << err;

    ASSERT_EQ(report({"--json", (root_ / "mirror.csv").string()}, out, err), 0) << err;
    const nlohmann::json doc = nlohmann::json::parse(out);
    ASSERT_EQ(doc["mirrors"].size(), 1u);
    const nlohmann::json& mirror = doc["mirrors"][0];
    EXPECT_EQ(mirror["diameter_mm"], 150);
    EXPECT_EQ(mirror["focal_length_mm"], 1200);
    EXPECT_EQ(mirror["conic_constant"], -1);
    EXPECT_EQ(mirror["outer_radii_mm"], nlohmann::json({29, 43, 55, 66, 75}));
    ASSERT_EQ(mirror["tests"].size(), 6u);
    for (const nlohmann::json& test : mirror["tests"])
        for (const char* key : {"file", "test", "time", "sitting", "magnification", "readings_mm", "same_set_as",
                                "pv_surface_lambda_n", "pv_wavefront_lambda_n", "pv_wavefront_waves",
                                "rms_wavefront_waves", "rms_best_focus_waves", "strehl", "best_fit_conic",
                                "correction_percent"})
            EXPECT_TRUE(test.contains(key)) << key;
    // Typed readings come back as typed; the curve shown again is the same set.
    EXPECT_EQ(mirror["tests"][1]["readings_mm"], nlohmann::json({0, 0.16, 0.31, 0.45, 0.64}));
    EXPECT_EQ(mirror["tests"][5]["same_set_as"], 5);
    EXPECT_EQ(mirror["tests"][5]["magnification"], 50);
    EXPECT_TRUE(mirror["tests"][0]["same_set_as"].is_null());
    ASSERT_EQ(mirror["sittings"].size(), 1u);
    const nlohmann::json& sitting = mirror["sittings"][0];
    EXPECT_EQ(sitting["sets"], nlohmann::json({1, 2, 3, 4, 5}));
    EXPECT_EQ(sitting["magnification"], 50);  // the sitting's last reduction
    for (const char* key : {"sitting", "sets", "mean_readings_mm", "sd_readings_mm", "se_readings_mm",
                            "height_se_waves", "flagged"})
        EXPECT_TRUE(sitting.contains(key)) << key;
    for (const char* key : {"pv_surface_lambda_n", "pv_wavefront_lambda_n", "rms_wavefront_waves",
                            "rms_best_focus_waves", "strehl", "best_fit_conic"}) {
        EXPECT_TRUE(sitting[key].is_number()) << key;
        EXPECT_TRUE(sitting[std::string(key) + "_se"].is_number()) << key;
    }
    EXPECT_EQ(sitting["mean_readings_mm"].size(), 5u);
    EXPECT_NEAR(sitting["mean_readings_mm"][1].get<double>(), (0.15 + 0.16 + 0.15 + 0.14 + 0.15) / 5, 1e-7);
    // Zone 2's readings stand 0, 0.01, 0, -0.01, 0 from their mean: the
    // sample deviation is sqrt(0.0002 / 4), the mean's error that over sqrt 5.
    EXPECT_NEAR(sitting["sd_readings_mm"][1].get<double>(), std::sqrt(0.0002 / 4), 1e-7);
    EXPECT_NEAR(sitting["se_readings_mm"][1].get<double>(), std::sqrt(0.0002 / 4) / std::sqrt(5.0), 1e-7);
    EXPECT_TRUE(sitting["flagged"].is_array());

    // --drop leaves a set out of the average, named by the file as given or
    // by its name alone.
    for (const std::string& file : {(root_ / "mirror.csv").string(), std::string("mirror.csv")}) {
        ASSERT_EQ(report({"--json", "--drop", file + ":2", (root_ / "mirror.csv").string()}, out, err), 0) << err;
        const nlohmann::json dropped = nlohmann::json::parse(out)["mirrors"][0];
        EXPECT_EQ(dropped["sittings"][0]["sets"], nlohmann::json({1, 3, 4, 5}));
        EXPECT_EQ(dropped["sittings"][0]["dropped"], nlohmann::json({2}));
        EXPECT_EQ(dropped["tests"][1]["dropped"], true);
    }
}

TEST_F(ReportCommand, TheSessionsFolderCountsAResumedSessionsTestsOnce) {
    // The killed session took tests 1 to 3; the resumed one's file begins
    // with them as they stand and goes on with 4 and 5.
    const std::string first = logged(sitting_keys({five_sets[0], five_sets[1]}), "first");
    const std::string later = logged(sitting_keys({five_sets[2]}), "later");
    std::string resumed = first;
    for (const std::string& row : e2e::detail::lines_of(later.substr(later.find('\n') + 1)))
        if (!row.empty()) resumed += std::to_string(std::stoi(row) + 3) + row.substr(row.find(',')) + "\n";
    SavedEnv data("XDG_DATA_HOME", (root_ / "data").string());
    std::string none, none_err;
    EXPECT_EQ(report({}, none, none_err), 0) << none_err;  // no sessions folder yet
    EXPECT_EQ(none, "No tests.\n");
    write_file(root_ / "data/knifeedge/sessions/2026-03-01_210000.csv", first);
    write_file(root_ / "data/knifeedge/sessions/2026-03-01_220000.csv", resumed);
    write_file(root_ / "data/knifeedge/sessions/2026-03-01_220000.keys", "\n");
    std::string out, err;
    ASSERT_EQ(report({"--json"}, out, err), 0) << err;
    const nlohmann::json mirror = nlohmann::json::parse(out)["mirrors"][0];
    // 1, 2 and the curve shown again (3) of the killed run, 4 and its curve
    // shown again (5) of the resumed one.
    ASSERT_EQ(mirror["tests"].size(), 5u) << out;
    EXPECT_EQ(mirror["tests"][2]["same_set_as"], 2);
    EXPECT_EQ(mirror["tests"][4]["same_set_as"], 4);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mirror["tests"][k]["sitting"], 1);
    for (int k = 3; k < 5; ++k) EXPECT_EQ(mirror["tests"][k]["sitting"], 2);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mirror["tests"][k]["file"], (root_ / "data/knifeedge/sessions/2026-03-01_210000.csv").string());
    ASSERT_EQ(mirror["sittings"].size(), 2u);
    EXPECT_EQ(mirror["sittings"][0]["sets"], nlohmann::json({1, 2}));
    EXPECT_EQ(mirror["sittings"][1]["sets"], nlohmann::json({4}));
}

TEST_F(ReportCommand, JsonOfAFileWhoseNameIsNotUtf8) {
    // A Latin-1 name, as an old folder may hold: the JSON stays JSON, with
    // U+FFFD for the byte that is not UTF-8.
    const std::string text = logged(sitting_keys({five_sets[0]}), "mirror");
    write_file(root_ / "caf\xe9.csv", text);
    std::string out, err;
    ASSERT_EQ(report({"--json", (root_ / "caf\xe9.csv").string()}, out, err), 0) << err;
    const nlohmann::json doc = nlohmann::json::parse(out);
    EXPECT_EQ(doc["mirrors"][0]["tests"][0]["file"], (root_ / "caf\xEF\xBF\xBD.csv").string());
}

TEST_F(ReportCommand, TheHtmlFileIsReplacedWholeThroughARename) {
    logged(sitting_keys(five_sets), "mirror");
    write_file(root_ / "report.html", "old");
    struct stat before {};
    ASSERT_EQ(stat((root_ / "report.html").c_str(), &before), 0);
    std::string out, err;
    ASSERT_EQ(report({"-o", (root_ / "report.html").string(), (root_ / "mirror.csv").string()}, out, err), 0) << err;
    const std::string html = contents(root_ / "report.html");
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    struct stat after {};
    ASSERT_EQ(stat((root_ / "report.html").c_str(), &after), 0);
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_TRUE(out.empty());
    for (const auto& entry : std::filesystem::directory_iterator(root_))
        EXPECT_EQ(entry.path().extension() == ".tmp", false) << entry.path();
}

TEST_F(ReportCommand, EachBadInputGivesItsLineAndStatus2) {
    const std::string good = logged(sitting_keys({five_sets[0]}), "good");
    write_file(root_ / "keys.csv", "150\r\n1200\r\n");
    write_file(root_ / "cut.csv", good.substr(0, good.size() - 30));
    std::string edited = good;
    edited.replace(edited.find(",0.15,"), 6, ",0.1.5,");
    write_file(root_ / "edited.csv", edited);
    std::filesystem::create_directory(root_ / "folder.csv");
    ASSERT_EQ(mkfifo((root_ / "fifo.csv").c_str(), 0600), 0);
    {
        std::ofstream big(root_ / "big.csv");
        big << good;
    }
    ASSERT_EQ(truncate((root_ / "big.csv").c_str(), (256 << 20) + 1), 0);
    write_file(root_ / "report.html", "old");
    struct Case {
        std::string file, says;
    };
    const Case cases[] = {
        {"keys.csv", "keys.csv:1: the first row is not the header"},
        {"cut.csv", "cut.csv:11: the last row has no line end"},
        {"edited.csv", "edited.csv:3: the reading_mm \"0.1.5\" is not a number"},
        {"folder.csv", "folder.csv"},
        {"fifo.csv", "fifo.csv"},
        {"big.csv", "big.csv: larger than 256 MiB"},
        {"missing.csv", "missing.csv"},
    };
    for (const Case& c : cases) {
        std::string out, err;
        EXPECT_EQ(report({"-o", (root_ / "report.html").string(), (root_ / c.file).string()}, out, err), 2) << c.file;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(contents(root_ / "report.html"), "old");
    }
    // -o naming a results file that the report reads keeps that file.
    {
        std::string out, err;
        EXPECT_EQ(report({"-o", (root_ / "good.csv").string(), (root_ / "good.csv").string()}, out, err), 2);
        EXPECT_NE(err.find("good.csv: a results file of this report"), std::string::npos) << err;
        EXPECT_EQ(contents(root_ / "good.csv"), good);
    }
    // Tests are numbered from 1.
    for (const char* drop : {"nocolon", "good.csv:0", "good.csv:-1", "good.csv:", "good.csv:2x"}) {
        std::string out, err;
        EXPECT_EQ(report({"--drop", drop, (root_ / "good.csv").string()}, out, err), 2) << drop;
        EXPECT_NE(err.find("FILE:TEST"), std::string::npos) << drop << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}  // namespace
}  // namespace knifeedge::testing
