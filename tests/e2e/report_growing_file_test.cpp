// knifeedge report on a results file that another process is still
// appending to, and on one cut short: every report is of whole tests only
// (one of the reports of the file's first k tests), the reports never go
// back, and the last, when the writer is done, is the report of the whole
// file; a file cut in the middle of a line reports its whole tests and one
// line naming the cut.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/session.h"
#include "temp_files.h"

namespace knifeedge::testing {
namespace {

namespace fs = std::filesystem;
using e2e::run_binary;

class GrowingResults : public TempFolderTest {
protected:
    // The log of a headless sitting of six sets of readings of a
    // five-zone mirror, one test after each.
    std::string logged_sitting() {
        std::string keys = "\n150\n1200\n5\n-1\n29\n43\n55\n66\n75\n";
        for (int set = 0; set < 6; ++set) {
            if (set) keys += "3";
            keys += "0\n0.1" + std::to_string(set) + "\n0.30\n0.46\n0.6" + std::to_string(set) + "\n100\n";
        }
        keys += "5";
        write_file(root_ / "sitting.keys", keys);
        std::string out, err;
        EXPECT_EQ(run_binary({"--headless", "--keys", (root_ / "sitting.keys").string(), "--log",
                              (root_ / "sitting.csv").string()},
                             root_, out, err),
                  0)
            << err;
        return contents(root_ / "sitting.csv");
    }

    int report(const fs::path& file, std::string& out, std::string& err) {
        return run_binary({"report", file.string()}, root_, out, err);
    }

    static std::size_t lines_in(const std::string& text) {
        std::size_t n = 0;
        for (const char c : text) n += c == '\n';
        return n;
    }
};

TEST_F(GrowingResults, EveryReportWhileAnotherProcessAppendsIsOfWholeTests) {
    const std::string whole = logged_sitting();
    // Where each test's rows end: the header, then six blocks of five rows.
    std::vector<std::size_t> test_ends;
    std::size_t at = whole.find('\n') + 1;
    test_ends.push_back(at);
    for (int test = 0; test < 6; ++test) {
        for (int row = 0; row < 5; ++row) at = whole.find('\n', at) + 1;
        test_ends.push_back(at);
    }
    ASSERT_EQ(test_ends.back(), whole.size());

    // The report of the first k tests, k = 0 .. 6, each from the same path.
    const fs::path file = root_ / "growing.csv";
    std::vector<std::string> of_first;
    for (const std::size_t end : test_ends) {
        write_file(file, whole.substr(0, end));
        std::string out, err;
        ASSERT_EQ(report(file, out, err), 0) << err;
        EXPECT_TRUE(err.empty()) << err;
        of_first.push_back(out);
    }
    for (std::size_t k = 1; k < of_first.size(); ++k) ASSERT_NE(of_first[k], of_first[k - 1]) << k;

    // The writer: the header is there; each token from the pipe lets it
    // append the next 97 bytes (a cut anywhere in a line), while the report
    // that the token started reads the file.
    write_file(file, whole.substr(0, test_ends[0]));
    int tokens[2];
    ASSERT_EQ(pipe(tokens), 0);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    constexpr std::size_t piece = 97;
    if (writer == 0) {
        close(tokens[1]);
        const int fd = open(file.c_str(), O_WRONLY | O_APPEND);
        char token;
        for (std::size_t from = test_ends[0]; fd >= 0 && from < whole.size(); from += piece) {
            if (read(tokens[0], &token, 1) != 1) _exit(1);
            const std::size_t n = std::min(piece, whole.size() - from);
            if (write(fd, whole.data() + from, n) != static_cast<ssize_t>(n)) _exit(1);
        }
        _exit(fd >= 0 ? 0 : 1);
    }
    close(tokens[0]);
    std::size_t last_k = 0;
    int cuts_named = 0;
    for (std::size_t from = test_ends[0]; from < whole.size(); from += piece) {
        ASSERT_EQ(write(tokens[1], "t", 1), 1);
        std::string out, err;
        ASSERT_EQ(report(file, out, err), 0) << err;
        std::size_t k = 0;
        while (k < of_first.size() && of_first[k] != out) ++k;
        ASSERT_LT(k, of_first.size()) << "a report of no whole number of tests:\n" << out;
        EXPECT_GE(k, last_k) << "the report went back";
        last_k = k;
        // Nothing, or the one line of what was left out.
        if (!err.empty()) {
            EXPECT_EQ(lines_in(err), 1u) << err;
            EXPECT_NE(err.find("growing.csv:"), std::string::npos) << err;
            EXPECT_NE(err.find(": left out, a cut file or one still being written: "), std::string::npos) << err;
            ++cuts_named;
        }
    }
    close(tokens[1]);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_GT(cuts_named, 0);  // most pieces end inside a line

    std::string out, err;
    ASSERT_EQ(report(file, out, err), 0) << err;
    EXPECT_EQ(out, of_first.back());
    EXPECT_TRUE(err.empty()) << err;
}

TEST_F(GrowingResults, AFileCutInALineReportsItsWholeTestsAndOneLineNamingTheCut) {
    const std::string whole = logged_sitting();
    // Line 13 is the second row of the third test (lines 12 to 16); cut
    // in the middle of its fourth field.
    std::size_t at = 0;
    for (int line = 1; line < 13; ++line) at = whole.find('\n', at) + 1;
    const std::size_t fourth = [&] {
        std::size_t comma = at;
        for (int k = 0; k < 3; ++k) comma = whole.find(',', comma) + 1;
        return comma + 2;
    }();
    std::size_t second_test_end = 0;
    for (int line = 1; line <= 11; ++line) second_test_end = whole.find('\n', second_test_end) + 1;

    const fs::path cut = root_ / "cut.csv", first_two = root_ / "two.csv";
    write_file(cut, whole.substr(0, fourth));
    write_file(first_two, whole.substr(0, second_test_end));
    std::string out, err, two_out, two_err;
    ASSERT_EQ(report(first_two, two_out, two_err), 0) << two_err;
    ASSERT_EQ(report(cut, out, err), 0) << err;
    // The same tests as the file of the first two (whose name the report
    // does not show in its text).
    EXPECT_EQ(out, two_out);
    EXPECT_EQ(err, "knifeedge: " + cut.string() +
                       ":12: left out, a cut file or one still being written: test 3 ends after zone 1 of 5, and "
                       "its last row has no line end\n");
}

}  // namespace
}  // namespace knifeedge::testing
