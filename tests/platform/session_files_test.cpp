// Session files: named by the run's start time, found again by it, made in
// a private folder only when the first key comes, never another run's, and
// a folder or a disk that refuses them costs one warning line.
#include "platform/files/session_files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "temp_files.h"

namespace knifeedge {
namespace {

namespace fs = std::filesystem;

using testing::contents;
using testing::mode_of;

// Checks how session files are named, listed and written, with the files each test makes kept
// under the fixture's folders. The start time built by time_of becomes a file name through
// session_file_name or SessionFile::in_sessions_dir, while SessionFile::at_path takes the path it
// is given. Keys go in through record, and the tests then compare the bytes on disk, the modes and
// the text in the warnings stream. The last test changes a limit and a signal handler of the whole
// process, so it puts both back before it reads the file.
std::tm time_of(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so 2026 and 12 are stored as 126 and 11.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

class SessionFilesTest : public testing::DataHomeTest {
protected:
    // Counts newlines, so a warning that lacks its closing newline would count as 0 and fail the
    // checks for 1.
    static long lines_in(const std::string& s) { return std::count(s.begin(), s.end(), '\n'); }
};

TEST_F(SessionFilesTest, NamesAreTheStartTimeToTheSecond) {
    EXPECT_EQ(session_file_name(time_of(2026, 12, 31, 14, 25, 1)), "2026-12-31_142501.keys");
    // Run number 1 adds nothing to the name; the suffix starts with the second run, as "-2".
    EXPECT_EQ(session_file_name(time_of(2027, 1, 2, 3, 4, 5), 1), "2027-01-02_030405.keys");
    EXPECT_EQ(session_file_name(time_of(2026, 12, 31, 14, 25, 1), 2), "2026-12-31_142501-2.keys");
    std::string error;
    EXPECT_EQ(sessions_dir(error), sessions());
}

TEST_F(SessionFilesTest, NonEmptySessionsComeNewestFirst) {
    fs::create_directories(sessions());
    // Sorting these names as text would not do: "-10" sorts below "-2", and both sort below the
    // plain name because '-' comes before '.'. The run number has to be compared as a number, with
    // no suffix counting as the first run.
    const std::pair<const char*, const char*> files[] = {
        {"2026-12-31_142501.keys", "a"},   {"2026-12-31_142501-2.keys", "b"},
        {"2026-12-31_142501-10.keys", "c"},  // the tenth run of that second
        {"2026-12-30_235959.keys", "d"},   {"2027-01-01_000000.keys", ""},  // empty: nothing to resume
        {"2027-06-01_000000.txt", "e"},    {"notes.keys", "f"},
    };
    // Each stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the folder is listed.
    for (const auto& [name, text] : files) std::ofstream(sessions() / name) << text;
    std::string error;
    const std::vector<fs::path> newest_first = {
        sessions() / "2026-12-31_142501-10.keys", sessions() / "2026-12-31_142501-2.keys",
        sessions() / "2026-12-31_142501.keys", sessions() / "2026-12-30_235959.keys"};
    EXPECT_EQ(session_files_newest_first(sessions(), error), newest_first) << error;
    EXPECT_EQ(session_start_text("2026-12-31_142501-10.keys"), "2026-12-31 14:25:01");
    EXPECT_EQ(session_start_text("notes.keys"), "");

    // A folder not made yet holds none; a file in the folder's place is
    // named as the reason, not taken for an empty folder.
    EXPECT_TRUE(session_files_newest_first(root_ / "none", error).empty());
    EXPECT_EQ(error, "");
    std::ofstream(root_ / "file") << "not a folder";
    EXPECT_TRUE(session_files_newest_first(root_ / "file", error).empty());
    // Searching backwards from position 0 can match only at the start: the message must begin with
    // the path and a colon, and the reason after it is left open.
    EXPECT_EQ(error.rfind((root_ / "file").string() + ": ", 0), 0u) << error;
}

TEST_F(SessionFilesTest, TheFileIsMadeAtTheFirstKeyPrivatelyAndTakesEveryRecord) {
    const std::tm start = time_of(2026, 12, 31, 14, 25, 1);
    std::ostringstream warnings;
    SessionFile file = SessionFile::in_sessions_dir(start, warnings);
    EXPECT_FALSE(fs::exists(root_ / "data")) << "nothing is made before a key is taken";

    file.record("x");
    const fs::path made = sessions() / "2026-12-31_142501.keys";
    ASSERT_EQ(file.path(), made);
    // The file is read while the SessionFile is still open, so a record held back in a buffer
    // would fail here.
    EXPECT_EQ(contents(made), "x") << "a record is in the file as soon as it is taken";
    file.record("200\n");
    file.record("<ahead>7");
    // Records are joined exactly as given, with no separator: "x" and "200\n" make one line.
    EXPECT_EQ(contents(made), "x200\n<ahead>7");
    EXPECT_EQ(mode_of(root_ / "data" / "knifeedge"), 0700u);
    EXPECT_EQ(mode_of(sessions()), 0700u);
    EXPECT_EQ(mode_of(made), 0600u);

    // A second run of the same second keeps its own file.
    SessionFile second = SessionFile::in_sessions_dir(start, warnings);
    second.record("y");
    EXPECT_EQ(second.path(), sessions() / "2026-12-31_142501-2.keys");
    EXPECT_EQ(contents(made), "x200\n<ahead>7");
    EXPECT_EQ(warnings.str(), "");
}

TEST_F(SessionFilesTest, AFileNamedByTheUserIsNeverAnExistingOne) {
    std::ostringstream warnings;
    const fs::path taken = root_ / "taken.keys";
    std::ofstream(taken) << "another run's keys\n";
    SessionFile file = SessionFile::at_path(taken, warnings);
    file.record("1");
    // The second record shows that a refusal lasts: it neither reaches the existing file nor adds
    // a second warning line.
    file.record("2");
    EXPECT_EQ(contents(taken), "another run's keys\n");
    EXPECT_EQ(lines_in(warnings.str()), 1) << warnings.str();
    EXPECT_NE(warnings.str().find(taken.string()), std::string::npos) << warnings.str();

    SessionFile fresh = SessionFile::at_path(root_ / "new.keys", warnings);
    fresh.record("1\n");
    EXPECT_EQ(contents(root_ / "new.keys"), "1\n");
}

TEST_F(SessionFilesTest, AFolderThatCannotBeMadeCostsOneWarningLine) {
    // A file stands where the data folder should be.
    std::ofstream(root_ / "data") << "not a folder";
    std::ostringstream warnings;
    SessionFile file = SessionFile::in_sessions_dir(time_of(2026, 12, 31, 14, 25, 1), warnings);
    for (int i = 0; i < 5; ++i) file.record("1");
    // With no file made there is no path to report, even after five records.
    EXPECT_FALSE(file.path());
    EXPECT_EQ(lines_in(warnings.str()), 1) << warnings.str();
    EXPECT_NE(warnings.str().find((root_ / "data").string()), std::string::npos) << warnings.str();
    EXPECT_EQ(contents(root_ / "data"), "not a folder");
}

TEST_F(SessionFilesTest, AFullDiskCostsOneWarningLineAndKeepsWhatWasWritten) {
    // The file may grow to 8 bytes: the third record no longer fits.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // A write beyond the size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write fail with an error that the code under test can report, so this must come
    // before the limit is lowered.
    const auto old_handler = signal(SIGXFSZ, SIG_IGN);
    std::ostringstream warnings;
    SessionFile file = SessionFile::at_path(root_ / "s.keys", warnings);
    struct rlimit small = old;
    // Only the soft limit is lowered; the hard one stays as it was, so the process may raise the
    // soft limit again afterwards.
    small.rlim_cur = 8;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The first two records take 4 bytes each and fill the 8 exactly. The third fails and costs
    // the warning; the fourth must add neither text nor another line.
    for (const char* record : {"123\n", "456\n", "789\n", "0\n"}) file.record(record);
    // The limit holds for every file this process writes, so it is lifted before anything else is
    // done.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, old_handler);

    EXPECT_EQ(contents(root_ / "s.keys"), "123\n456\n");
    EXPECT_EQ(lines_in(warnings.str()), 1) << warnings.str();
    EXPECT_NE(warnings.str().find("s.keys"), std::string::npos) << warnings.str();
}

}  // namespace
}  // namespace knifeedge
