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
#include <cmath>
#include "temp_files.h"

namespace knifeedge::testing {
namespace {

using e2e::run_binary;

// A 150 mm f/8 paraboloid: five sets of readings at one sitting (choice 3
// after each), the last shown again at another magnification.
std::string sitting_keys(const std::vector<std::string>& sets) {
    // The answers stand in the order the program asks: diameter, focal length, number of zones,
    // conic constant, then the five outer radii. The count of radii and the count of readings in
    // each set must both match the 5 typed here, or every later key answers the wrong question.
    std::string keys = "\n150\n1200\n5\n-1\n29\n43\n55\n66\n75\n";
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // Choice 3 is a single key with no line end. The first set needs none, as its readings
        // follow straight after the mirror's data.
        if (i) keys += "3";
        keys += sets[i] + "100\n";
    }
    // Choice 2 shows the last curve again, now at magnification 50, and 5 ends the session. That
    // showing is logged as a test of its own, so n sets give n + 1 tests: five sets log six, and
    // one set logs two.
    return keys + "2k50\n5";
}

// The tests below lean on these very numbers: zone 2 reads 0.15, 0.16, 0.15, 0.14, 0.15 over the
// sets, from which the mean and its errors are worked out, and the first set's 0.15 is the text
// that the bad input test spoils.
const std::vector<std::string> five_sets = {
    "0\n0.15\n0.30\n0.46\n0.63\n", "0\n0.16\n0.31\n0.45\n0.64\n", "0.01\n0.15\n0.29\n0.47\n0.62\n",
    "0\n0.14\n0.30\n0.46\n0.63\n", "0\n0.15\n0.32\n0.46\n0.64\n"};

// Tests first make a results file with logged(), then run the report on it as a separate process
// and judge its exit status, output and error text.
class ReportCommand : public TempFolderTest {
protected:
    // The CSV a headless run of `keys` logs.
    std::string logged(const std::string& keys, const std::string& name) {
        // Both files take their name from `name`, so one test can hold several logs. Use a name
        // once per test: the program appends to a log that exists, so a second run would return
        // both sessions.
        write_file(root_ / (name + ".keys"), keys);
        std::string out, err;
        const int status = run_binary({"--headless", "--keys", (root_ / (name + ".keys")).string(), "--log",
                                       (root_ / (name + ".csv")).string()},
                                      root_, out, err);
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and so cannot
        // stand in a function that returns a string.
        EXPECT_EQ(status, 0) << err;
        return contents(root_ / (name + ".csv"));
    }
    // Returns the exit status. Callers pass the same two strings to one run after another and
    // compare them whole, so they must hold the text of the latest run alone.
    int report(const std::vector<std::string>& args, std::string& out, std::string& err) {
        std::vector<std::string> all = {"report"};
        all.insert(all.end(), args.begin(), args.end());
        return run_binary(all, root_, out, err);
    }
};

// The tests of a fixed-source session are marked as such, in the text and
// in the JSON.
TEST_F(ReportCommand, FixedSourceTestsAreMarked) {
    // One set gives two tests, the set and its curve shown again, and both must carry the mark.
    logged("<FixedSource>" + sitting_keys({five_sets[0]}), "fixed");
    std::string out, err;
    ASSERT_EQ(report({(root_ / "fixed.csv").string()}, out, err), 0) << err;
    EXPECT_NE(out.find("fixed source;"), std::string::npos) << out;
    ASSERT_EQ(report({"--json", (root_ / "fixed.csv").string()}, out, err), 0) << err;
    const nlohmann::json doc = nlohmann::json::parse(out);
    for (const nlohmann::json& test : doc["mirrors"][0]["tests"]) EXPECT_EQ(test["fixed_source"], true);
}

TEST_F(ReportCommand, ASittingOfFiveSetsAndItsAverage) {
    logged(sitting_keys(five_sets), "mirror");
    std::string out, err;
    ASSERT_EQ(report({(root_ / "mirror.csv").string()}, out, err), 0) << err;
    EXPECT_NE(out.find("Mirror D 150 mm, F 1200 mm, b -1, 5 zones to 29 43 55 66 75 mm"), std::string::npos) << out;
    EXPECT_NE(out.find("test 6/1"), std::string::npos) << out;
    EXPECT_NE(out.find("same set as 5"), std::string::npos) << out;
    // The match includes the run of spaces between the columns, so a change of column width in the
    // text form fails here.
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
    // A key must be present even where it has no value: contains() is true for a null, which is
    // what same_set_as holds for a set shown for the first time.
    for (const nlohmann::json& test : mirror["tests"])
        for (const char* key : {"file", "test", "time", "sitting", "magnification", "readings_mm", "same_set_as",
                                "pv_surface_lambda_n", "pv_wavefront_lambda_n", "pv_wavefront_waves",
                                "rms_wavefront_waves", "rms_best_focus_waves", "strehl", "best_fit_conic",
                                "correction_percent"})
            EXPECT_TRUE(test.contains(key)) << key;
    // Typed readings come back as typed; the curve shown again is the same set.
    EXPECT_EQ(mirror["tests"][1]["readings_mm"], nlohmann::json({0, 0.16, 0.31, 0.45, 0.64}));
    // The array counts from 0 but tests are numbered from 1: index 5 is test 6, and it points to
    // test 5 by that number.
    EXPECT_EQ(mirror["tests"][5]["same_set_as"], 5);
    EXPECT_EQ(mirror["tests"][5]["magnification"], 50);
    EXPECT_TRUE(mirror["tests"][0]["same_set_as"].is_null());
    for (const nlohmann::json& test : mirror["tests"]) EXPECT_EQ(test["fixed_source"], false);
    ASSERT_EQ(mirror["sittings"].size(), 1u);
    const nlohmann::json& sitting = mirror["sittings"][0];
    // Test 6 is left out because it repeats the readings of test 5; counting it would give that
    // set double weight in the average.
    EXPECT_EQ(sitting["sets"], nlohmann::json({1, 2, 3, 4, 5}));
    EXPECT_EQ(sitting["magnification"], 50);  // the sitting's last reduction
    for (const char* key : {"sitting", "sets", "mean_readings_mm", "sd_readings_mm", "se_readings_mm",
                            "height_se_waves", "flagged"})
        EXPECT_TRUE(sitting.contains(key)) << key;
    // Each of these figures comes with its standard error under the same name plus "_se".
    // is_number() refuses null, which is also what nlohmann's JSON writer puts for a NaN or an
    // infinity.
    for (const char* key : {"pv_surface_lambda_n", "pv_wavefront_lambda_n", "rms_wavefront_waves",
                            "rms_best_focus_waves", "strehl", "best_fit_conic"}) {
        EXPECT_TRUE(sitting[key].is_number()) << key;
        EXPECT_TRUE(sitting[std::string(key) + "_se"].is_number()) << key;
    }
    EXPECT_EQ(sitting["mean_readings_mm"].size(), 5u);
    // The five readings add up to 0.75, so the mean is 0.15.
    EXPECT_NEAR(sitting["mean_readings_mm"][1].get<double>(), (0.15 + 0.16 + 0.15 + 0.14 + 0.15) / 5, 1e-7);
    // Zone 2's readings stand 0, 0.01, 0, -0.01, 0 from their mean: the
    // sample deviation is sqrt(0.0002 / 4), the mean's error that over sqrt 5.
    EXPECT_NEAR(sitting["sd_readings_mm"][1].get<double>(), std::sqrt(0.0002 / 4), 1e-7);
    // In numbers, a deviation of about 0.00707 mm and an error of the mean of about 0.00316 mm.
    // Dividing by 5 instead of 4 under the root would give 0.00632 for the deviation, far outside
    // the tolerance.
    EXPECT_NEAR(sitting["se_readings_mm"][1].get<double>(), std::sqrt(0.0002 / 4) / std::sqrt(5.0), 1e-7);
    EXPECT_TRUE(sitting["flagged"].is_array());

    // --drop leaves a set out of the average, named by the file as given or
    // by its name alone.
    for (const std::string& file : {(root_ / "mirror.csv").string(), std::string("mirror.csv")}) {
        ASSERT_EQ(report({"--json", "--drop", file + ":2", (root_ / "mirror.csv").string()}, out, err), 0) << err;
        // A copy, not a reference: the parsed document is a temporary that is gone at the end of
        // this statement.
        const nlohmann::json dropped = nlohmann::json::parse(out)["mirrors"][0];
        // The sets left keep their own numbers and are not counted anew. The dropped test also
        // stays in the list of tests, marked, so that index 1 is still test 2.
        EXPECT_EQ(dropped["sittings"][0]["sets"], nlohmann::json({1, 3, 4, 5}));
        EXPECT_EQ(dropped["sittings"][0]["dropped"], nlohmann::json({2}));
        EXPECT_EQ(dropped["tests"][1]["dropped"], true);
    }
}

// Works the criterion out again from the radii and departures in the JSON, for each test and for
// the average, and compares it with the figures reported beside them.
TEST_F(ReportCommand, JsonCarriesTheCouderCriterionAndRoundTrips) {
    logged(sitting_keys(five_sets), "mirror");
    std::string out, err;
    ASSERT_EQ(report({"--json", (root_ / "mirror.csv").string()}, out, err), 0) << err;
    const nlohmann::json doc = nlohmann::json::parse(out);
    EXPECT_EQ(nlohmann::json::parse(doc.dump()), doc);
    const nlohmann::json& mirror = doc["mirrors"][0];
    // 150 mm f/8: rho = 1.22 x 0.00056 x 1200 / 150 mm, R = 2400 mm.
    const double rho = 1.22 * 0.00056 * 1200 / 150, r = 2400;
    // The sitting's average carries the same fields as a single test, so it joins the six tests
    // and one loop checks all seven.
    std::vector<nlohmann::json> entries(mirror["tests"].begin(), mirror["tests"].end());
    entries.push_back(mirror["sittings"][0]);
    for (const nlohmann::json& e : entries) {
        ASSERT_TRUE(e["couder"].is_object()) << e.dump();
        const nlohmann::json& c = e["couder"];
        // rho comes to 0.0054656 mm. The narrow tolerance also asks that the JSON carry the value
        // with nearly all its digits.
        EXPECT_NEAR(c["spot_radius_mm"].get<double>(), rho, 1e-12);
        double largest = 0;
        for (int z = 0; z < 5; ++z) {
            const double h = c["mean_radius_mm"][z], d = c["departure_mm"][z], ratio = c["ta_over_rho"][z];
            // This is the departure from the shift divided by the envelope checked next, rho R /
            // h. At h = 50 mm the envelope is 13.117 / 50 = 0.262 mm, so a departure 0.131 mm off
            // the shift gives a ratio of 0.5.
            EXPECT_NEAR(ratio, (d - c["shift_mm"].get<double>()) * h / (r * rho), 1e-9);
            EXPECT_NEAR(c["envelope_mm"][z].get<double>(), rho * r / h, 1e-9);
            largest = std::max(largest, std::fabs(ratio));
        }
        // Exact equality holds because `largest` is picked from the reported ratios themselves,
        // not from values computed again here.
        EXPECT_EQ(c["largest_ta_over_rho"].get<double>(), largest);
        // The limit belongs to the pass: a largest ratio of exactly 1 still passes.
        EXPECT_EQ(c["pass"], largest <= 1);
        // worst_zone counts from 1, hence the - 1 for the index. The ratio may be negative, so its
        // size is what must match.
        EXPECT_EQ(std::fabs(c["ta_over_rho"][c["worst_zone"].get<int>() - 1].get<double>()), largest);
        for (const char* key : {"highest_zone", "lowest_zone"}) {
            EXPECT_GE(e[key].get<int>(), 1);
            EXPECT_LE(e[key].get<int>(), 5);
        }
        EXPECT_GE(e["highest_nm"].get<double>(), e["lowest_nm"].get<double>());
    }
    for (const nlohmann::json& t : mirror["tests"]) EXPECT_EQ(t["fixed_source"], false);
    EXPECT_TRUE(mirror["sittings"][0]["largest_ta_over_rho_se"].is_number());
    EXPECT_GT(mirror["sittings"][0]["largest_ta_over_rho_se"].get<double>(), 0);
}

TEST_F(ReportCommand, HelpAndThePagesOwnName) {
    std::string out, err;
    // The last case shows that --help wins over an unknown option given before it. The first
    // element spells out its type because bare braces alone would not let the list's type be
    // deduced.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--help"}, {"-h"}, {"--bogus", "--help"}}) {
        EXPECT_EQ(report(args, out, err), 0) << err;
        // rfind with position 0 can match at the very start only, so this means "begins with".
        EXPECT_EQ(out.rfind("Usage: knifeedge report", 0), 0u) << out;
        EXPECT_TRUE(err.empty()) << err;
    }
    EXPECT_EQ(report({"--bogus"}, out, err), 2);
    EXPECT_NE(err.find("knifeedge report --help"), std::string::npos) << err;

    // --html and -o FOLDER name the page by the mirror and the day, and say
    // the name; -o FILE says nothing.
    logged(sitting_keys({five_sets[0]}), "mirror");
    // The folder has to exist before the run, so that -o is given a folder and not the name of a
    // new file.
    std::filesystem::create_directory(root_ / "pages");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--html", (root_ / "mirror.csv").string()}, {"-o", (root_ / "pages").string(), (root_ / "mirror.csv").string()}}) {
        ASSERT_EQ(report(args, out, err), 0) << err;
        ASSERT_FALSE(out.empty());
        // The output is the page's path and a line end; the last character is cut off before the
        // file name is taken.
        const std::string name = std::filesystem::path(out.substr(0, out.size() - 1)).filename().string();
        // The prefix stops after the century, and the next check compares the length with that of
        // a sample date, so the test does not depend on the day it runs.
        EXPECT_EQ(name.rfind("knifeedge-report-D150-F1200-20", 0), 0u) << name;
        EXPECT_EQ(name.size(), std::string("knifeedge-report-D150-F1200-2026-12-31.html").size()) << name;
        // --html writes into the folder the program runs in, this test's own.
        const std::filesystem::path written = args[0] == "--html" ? std::filesystem::path(name) : root_ / "pages" / name;
        EXPECT_EQ(out, written.string() + "\n");
        EXPECT_EQ(contents(written).rfind("<!DOCTYPE html>", 0), 0u) << written;
        if (args[0] == "--html") std::filesystem::remove(written);
    }
    // --html goes neither with --json nor with -o; each pair is a usage error with status 2.
    EXPECT_EQ(report({"--html", "--json", (root_ / "mirror.csv").string()}, out, err), 2);
    EXPECT_EQ(report({"--html", "-o", "x.html", (root_ / "mirror.csv").string()}, out, err), 2);
}

TEST_F(ReportCommand, TheSessionsFolderCountsAResumedSessionsTestsOnce) {
    // The killed session took tests 1 to 3; the resumed one's file begins
    // with them as they stand and goes on with 4 and 5.
    const std::string first = logged(sitting_keys({five_sets[0], five_sets[1]}), "first");
    const std::string later = logged(sitting_keys({five_sets[2]}), "later");
    std::string resumed = first;
    // The later session numbers its tests from 1. stoi reads the digits up to the first comma, 3
    // is added, and the rest of the row is kept: a row of test 1 becomes one of test 4. The header
    // is skipped, as the file already begins with one.
    for (const std::string& row : e2e::detail::lines_of(later.substr(later.find('\n') + 1)))
        if (!row.empty()) resumed += std::to_string(std::stoi(row) + 3) + row.substr(row.find(',')) + "\n";
    SavedEnv data("XDG_DATA_HOME", (root_ / "data").string());
    std::string none, none_err;
    // With no file named, the report reads the sessions folder, and a folder that is not there
    // counts as no tests, not as an error.
    EXPECT_EQ(report({}, none, none_err), 0) << none_err;  // no sessions folder yet
    EXPECT_EQ(none, "No tests.\n");
    write_file(root_ / "data/knifeedge/sessions/2026-03-01_210000.csv", first);
    write_file(root_ / "data/knifeedge/sessions/2026-03-01_220000.csv", resumed);
    // A keys file lies beside the results files and must not be read as one, or the run below
    // would fail on its missing header.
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
    // The tests found in both files are credited to the earlier one. The files hold 3 and 5 tests,
    // and the 3 repeated ones are counted once.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(mirror["tests"][k]["file"], (root_ / "data/knifeedge/sessions/2026-03-01_210000.csv").string());
    ASSERT_EQ(mirror["sittings"].size(), 2u);
    EXPECT_EQ(mirror["sittings"][0]["sets"], nlohmann::json({1, 2}));
    EXPECT_EQ(mirror["sittings"][1]["sets"], nlohmann::json({4}));
}

TEST_F(ReportCommand, JsonOfAFileWhoseNameIsNotUtf8) {
    // A Latin-1 name, as an old folder may hold: the JSON stays JSON, with
    // U+FFFD for the byte that is not UTF-8.
    const std::string text = logged(sitting_keys({five_sets[0]}), "mirror");
    // The dot ends the hex escape; a letter from a to f or a digit there would be taken into it.
    write_file(root_ / "caf\xe9.csv", text);
    std::string out, err;
    ASSERT_EQ(report({"--json", (root_ / "caf\xe9.csv").string()}, out, err), 0) << err;
    // The parser refuses text that is not valid UTF-8, so a raw 0xE9 byte in the output would
    // already fail here.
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
    // A file written in place keeps its inode number. A new file renamed over the old one has
    // another, and since both exist until the rename, the two numbers cannot be the same.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_TRUE(out.empty());
    for (const auto& entry : std::filesystem::directory_iterator(root_))
        EXPECT_EQ(entry.path().extension() == ".tmp", false) << entry.path();
}

TEST_F(ReportCommand, EachBadInputGivesItsLineAndStatus2) {
    const std::string good = logged(sitting_keys({five_sets[0]}), "good");
    write_file(root_ / "keys.csv", "150\r\n1200\r\n");
    std::string edited = good;
    edited.replace(edited.find(",0.15,"), 6, ",0.1.5,");
    write_file(root_ / "edited.csv", edited);
    std::filesystem::create_directory(root_ / "folder.csv");
    // Opening a pipe for reading waits until a writer comes, and none ever does here: the report
    // has to turn the file away without waiting, or the test hangs.
    ASSERT_EQ(mkfifo((root_ / "fifo.csv").c_str(), 0600), 0);
    {
        // The inner block closes the stream, so the text is in the file before truncate()
        // stretches it.
        std::ofstream big(root_ / "big.csv");
        big << good;
    }
    // One byte over the limit: 256 << 20 is 268435456. truncate() fills the added length with
    // zeros, without the test having to write them.
    ASSERT_EQ(truncate((root_ / "big.csv").c_str(), (256 << 20) + 1), 0);
    // Stands for an earlier report: each failing run below must leave it as it is.
    write_file(root_ / "report.html", "old");
    struct Case {
        std::string file, says;
    };
    // Where only the file's name is given, the rest of the message is left open.
    const Case cases[] = {
        {"keys.csv", "keys.csv:1: the first row is not the header"},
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
        // One line end means one line of error, whatever the kind of bad input.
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
        // The part after the colon must be a whole number from 1 up: a missing colon, 0, a
        // negative number, nothing at all and digits followed by a letter are all refused, with a
        // message that shows the form expected.
        EXPECT_EQ(report({"--drop", drop, (root_ / "good.csv").string()}, out, err), 2) << drop;
        EXPECT_NE(err.find("FILE:TEST"), std::string::npos) << drop << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
}

}  // namespace
}  // namespace knifeedge::testing
