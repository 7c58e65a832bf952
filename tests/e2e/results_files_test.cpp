// The results of headless sessions in a mirror's log (--log): one header and
// every session's blocks, numbered by test within each session; the screens,
// colours and tones of a session are the same with a log as without; a log
// that cannot be used costs one line naming it, and the session goes on to
// its end with status 0; the time is the local time with its offset.
#include "e2e/session.h"

#include <grp.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <iostream>

#include "csv_rows.h"
#include "other_user.h"
#include "temp_files.h"

namespace knifeedge::e2e {
namespace {

namespace fs = std::filesystem;

using testing::rows_of;

const std::string header =
    "test,time,diameter_mm,focal_length_mm,conic_constant,zone_count,magnification,zone,"
    "outer_radius_mm,mean_radius_mm,zone_width_mm,drt0_mm,drt1_mm,reading_mm,observed_error_mm,"
    "correction_mm,corrected_error_mm,kn,slope,dh,height,surface_lambda_n,wavefront_lambda_n\r\n";

// A 200 mm f/6 paraboloid with four zones of the recommended radii, a
// reading per zone, magnification 5: one reduction.  Then new readings
// (choice 3, magnification kept): a second; the curve and a magnification
// of 20: a third.
const std::string three_tests =
    "x200\n1200\n\n-1\n\n\n\n\n0\n0.11\n0.23\n0.41\n5\n"
    "30.02\n0.13\n0.22\n0.45\n\n"
    "2 20\n5";
// A two-zone sphere: one reduction.
const std::string one_test = "x100\n800\n2\n0\n\n\n0\n0.05\n\n5";

struct Outcome {
    int exit_status = -1;
    std::string err;
};

struct Child {
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env;
    rlim_t file_size_limit = RLIM_INFINITY;
    uid_t as_user = 0;  // 0: as this process
};

// The program with `c.args`, its limits, environment and user, run in `dir`.
// Its error stream comes through a pipe: a file would fall under the limit
// on the size of files too.
Outcome run_child(const Child& c, const fs::path& dir) {
    std::vector<std::string> argv_s = {KNIFEEDGE_BINARY};
    argv_s.insert(argv_s.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (auto& a : argv_s) argv.push_back(a.data());
    argv.push_back(nullptr);
    int err_pipe[2];
    if (pipe(err_pipe) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(125);
        dup2(in, 0);
        dup2(out, 1);
        dup2(err_pipe[1], 2);
        close(err_pipe[0]);
        close(err_pipe[1]);
        for (const auto& [name, value] : c.env) setenv(name.c_str(), value.c_str(), 1);
        // A file that reaches the limit fails the write (EFBIG) instead of
        // killing the program: what a full disk does.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{c.file_size_limit, c.file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(125);
        if (c.as_user != 0 && (setgroups(0, nullptr) != 0 || setgid(c.as_user) != 0 || setuid(c.as_user) != 0))
            _exit(125);
        execv(argv[0], argv.data());
        _exit(126);
    }
    close(err_pipe[1]);
    Outcome r;
    char buffer[4096];
    for (ssize_t n; (n = read(err_pipe[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        r.err.append(buffer, static_cast<std::size_t>(n));
    }
    close(err_pipe[0]);
    int status = 0;
    if (pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.exit_status = WEXITSTATUS(status);
    return r;
}

int count_lines(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class ResultsFiles : public testing::TempFolderTest {
protected:
    // Another user may pass through the folder to a file in it.
    void SetUp() override {
        fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    }

    fs::path keys(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        fs::permissions(p, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
        return p;
    }
    Outcome session(const std::string& key_text, const fs::path& log, Child c = {}) {
        c.args = {"--headless", "--keys", keys("keys.txt", key_text).string(), "--log", log.string()};
        return run_child(c, dir_);
    }

    const fs::path& dir_ = root_;
};

TEST_F(ResultsFiles, TwoSessionsOnOneLogGiveOneHeaderAndBothSessionsBlocks) {
    const fs::path log = dir_ / "mirror.csv";
    const Outcome first = session(three_tests, log);
    ASSERT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    const Outcome second = session(one_test, log);
    ASSERT_EQ(second.exit_status, 0) << second.err;

    const std::string text = detail::read_file(log);
    ASSERT_EQ(text.substr(0, header.size()), header);
    EXPECT_EQ(text.find("test,time", 1), std::string::npos) << "a second header";
    const auto rows = rows_of(text);
    // 4 zones in each of three tests, then 2 zones of the second session.
    ASSERT_EQ(rows.size(), 1u + 12 + 2);
    struct Expected {
        const char* test;
        const char* zone;
        const char* magnification;
        const char* zone_count;
    };
    const Expected expected[] = {
        {"1", "1", "5", "4"},  {"1", "2", "5", "4"},  {"1", "3", "5", "4"},  {"1", "4", "5", "4"},
        {"2", "1", "5", "4"},  {"2", "2", "5", "4"},  {"2", "3", "5", "4"},  {"2", "4", "5", "4"},
        {"3", "1", "20", "4"}, {"3", "2", "20", "4"}, {"3", "3", "20", "4"}, {"3", "4", "20", "4"},
        {"1", "1", "1", "2"},  {"1", "2", "1", "2"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), 23u) << "row " << i + 1;
        EXPECT_EQ(row[0], expected[i].test) << "row " << i + 1;
        EXPECT_EQ(row[7], expected[i].zone) << "row " << i + 1;
        EXPECT_EQ(row[6], expected[i].magnification) << "row " << i + 1;
        EXPECT_EQ(row[5], expected[i].zone_count) << "row " << i + 1;
    }
    // The readings of each test as typed.
    EXPECT_EQ(rows[2][13], "0.11");
    EXPECT_EQ(rows[6][13], "0.13");
    EXPECT_EQ(rows[14][13], "0.05");
}

TEST_F(ResultsFiles, ALogChangesNoScreenColourOrTone) {
    const std::string keys_text = "x200\n1200\n\n-1\n\n\n\n\n0\n0.11\n0.23\n0.41\n5\n1<shot> 2<shot> 20\n<shot>5";
    const Session plain = run_session(keys_text);
    ASSERT_EQ(plain.exit_status, 0) << plain.report();
    const fs::path log = dir_ / "log.csv";
    const fs::path dump = dir_ / "dump";
    Child c;
    c.args = {"--headless", "--keys", keys("k.txt", keys_text).string(), "--dump", dump.string(), "--log",
              log.string()};
    const Outcome logged = run_child(c, dir_);
    ASSERT_EQ(logged.exit_status, 0) << logged.err;
    ASSERT_EQ(plain.dumps.size(), 4u);
    for (std::size_t n = 1; n <= plain.dumps.size(); ++n) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "%04zu", n);
        for (const char* ext : {".txt", ".fg.txt", ".png"})
            EXPECT_EQ(detail::read_file(dump / (std::string(stem) + ext)),
                      detail::read_file(plain.dir / "dump" / (std::string(stem) + ext)))
                << stem << ext;
    }
    EXPECT_EQ(detail::read_file(dump / "tones.txt"), detail::read_file(plain.dir / "dump" / "tones.txt"));
    EXPECT_EQ(rows_of(detail::read_file(log)).size(), 1u + 8);
}

TEST_F(ResultsFiles, ALogThatCannotBeUsedCostsOneLineAndTheSessionGoesOn) {
    const std::string foreign = "name,value\r\nx,1\r\n";
    const std::string ours = header + "1,t,200,1200,-1,4,5,1,44,22,44,0,0,0,0,0,0,0,0,0,0,,\r\n";
    const uid_t nobody = testing::nobody_uid;
    struct Case {
        const char* what;
        std::function<fs::path(const fs::path&)> make;  // the log path, made in the folder given
        Child child;
        std::string left_as;  // what the file holds afterwards; "" for no file check
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& d) { fs::create_directory(d / "folder"); return d / "folder"; }, {}, ""},
        {"a read-only file",
         [&](const fs::path& d) {
             std::ofstream(d / "ro.csv", std::ios::binary) << ours;
             fs::permissions(d / "ro.csv", fs::perms::owner_read | fs::perms::others_read);
             return d / "ro.csv";
         },
         Child{{}, {}, RLIM_INFINITY, geteuid() == 0 ? nobody : 0}, ours},
        {"another program's file",
         [&](const fs::path& d) {
             std::ofstream(d / "other.csv", std::ios::binary) << foreign;
             return d / "other.csv";
         },
         {}, foreign},
        {"a full disk at the header", [](const fs::path& d) { return d / "new.csv"; }, Child{{}, {}, 0, 0}, ""},
        {"a full disk at the first block",
         [&](const fs::path& d) {
             std::ofstream(d / "full.csv", std::ios::binary) << ours;
             return d / "full.csv";
         },
         Child{{}, {}, static_cast<rlim_t>(ours.size() + 100), 0}, ours},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.child.as_user != 0 && !testing::user_can_run(c.child.as_user, KNIFEEDGE_BINARY)) {
            std::cout << "passed over: " << c.what << ": user " << c.child.as_user << " cannot run "
                      << KNIFEEDGE_BINARY << '\n';
            continue;
        }
        const fs::path log = c.make(dir_);
        // Three reductions: the one line comes once, not after each.
        const Outcome r = session(three_tests, log, c.child);
        EXPECT_EQ(r.exit_status, 0) << r.err;
        EXPECT_EQ(count_lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(log.string()), std::string::npos) << r.err;
        if (!c.left_as.empty()) {
            EXPECT_EQ(detail::read_file(log), c.left_as);
        }
    }
}

TEST_F(ResultsFiles, TheLogOptionOnTheCommandLine) {
    std::string out, err;
    EXPECT_EQ(run_binary({"--help"}, dir_, out, err), 0);
    EXPECT_NE(out.find("--log FILE"), std::string::npos) << out;

    struct Case {
        std::vector<std::string> args;
        const char* stderr_holds;
    };
    const Case cases[] = {
        {{"--headless", "--log"}, "--log needs a value"},
        {{"--headless", "--log", "a.csv", "--log", "b.csv"}, "--log is given twice"},
    };
    for (const auto& c : cases) {
        const Outcome r = run_child(Child{c.args, {}, RLIM_INFINITY, 0}, dir_);
        EXPECT_EQ(r.exit_status, 2) << r.err;
        EXPECT_EQ(count_lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.stderr_holds), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "a.csv"));
}

TEST_F(ResultsFiles, TheTimeIsLocalTimeWithItsOffset) {
    struct Case {
        const char* tz;
        const char* offset;
        long offset_s;
    };
    const Case cases[] = {{"UTC0", "+00:00", 0}, {"IST-5:30", "+05:30", 19800}, {"NST3:30", "-03:30", -12600}};
    for (const auto& c : cases) {
        const fs::path log = dir_ / (std::string(c.tz).substr(0, 3) + ".csv");
        const std::time_t before = std::time(nullptr);
        const Outcome r = session(one_test, log, Child{{}, {{"TZ", c.tz}}, RLIM_INFINITY, 0});
        const std::time_t after = std::time(nullptr);
        ASSERT_EQ(r.exit_status, 0) << r.err;
        const auto rows = rows_of(detail::read_file(log));
        ASSERT_EQ(rows.size(), 3u);
        const std::string& time = rows[1][1];
        ASSERT_EQ(time.size(), 25u) << time;
        EXPECT_EQ(time.substr(19), c.offset) << time;
        std::tm local{};
        ASSERT_EQ(std::sscanf(time.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &local.tm_year, &local.tm_mon, &local.tm_mday,
                              &local.tm_hour, &local.tm_min, &local.tm_sec),
                  6)
            << time;
        local.tm_year -= 1900;
        local.tm_mon -= 1;
        const std::time_t utc = timegm(&local) - c.offset_s;
        EXPECT_GE(utc, before) << time;
        EXPECT_LE(utc, after) << time;
        EXPECT_EQ(rows[2][1], time);
    }
}

}  // namespace
}  // namespace knifeedge::e2e
