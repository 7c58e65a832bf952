// The user's files: permissions of what the program makes, exclusive
// creation, appends that never truncate, and refusals of what is no file.
#include "platform/files/user_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "temp_files.h"

namespace knifeedge {
namespace {

namespace fs = std::filesystem;

using testing::contents;
using testing::mode_of;
using UserFilesTest = testing::TempFolderTest;

// Checks where the user's data go and how files there are made, extended and read. user_data_dir
// picks the folder from the environment, make_private_dirs creates folders, AppendFile creates or
// extends a file, and read_regular_file reads one up to a limit. Their results are tested as true
// or false, and on failure the reason is looked for in the error string passed in.
TEST_F(UserFilesTest, DataDirFollowsXdgThenHome) {
    const testing::SavedEnv saved_xdg("XDG_DATA_HOME"), saved_home("HOME");
    std::string error;

    setenv("XDG_DATA_HOME", "/data/x", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(user_data_dir(error), fs::path("/data/x/knifeedge"));
    setenv("XDG_DATA_HOME", "relative/x", 1);  // not absolute: ignored
    EXPECT_EQ(user_data_dir(error), fs::path("/home/u/.local/share/knifeedge"));
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(user_data_dir(error), fs::path("/home/u/.local/share/knifeedge"));
    unsetenv("HOME");
    EXPECT_FALSE(user_data_dir(error));
    EXPECT_FALSE(error.empty());
}

TEST_F(UserFilesTest, MadeFoldersAndFilesArePrivate) {
    // Neither level exists yet, so the call has to make both, and the parent must come out as
    // private as the folder asked for.
    const fs::path dir = root_ / "a" / "b";
    std::string error;
    ASSERT_TRUE(make_private_dirs(dir, error)) << error;
    EXPECT_EQ(mode_of(root_ / "a"), 0700u);
    EXPECT_EQ(mode_of(dir), 0700u);
    ASSERT_TRUE(make_private_dirs(dir, error)) << "a folder that stands is fine: " << error;

    auto file = AppendFile::create_new(dir / "s.keys", error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(mode_of(dir / "s.keys"), 0600u);
}

TEST_F(UserFilesTest, CreateNewLeavesAnExistingFileAlone) {
    const fs::path p = root_ / "taken.keys";
    std::ofstream(p) << "another run's keys\n";
    std::string error;
    EXPECT_FALSE(AppendFile::create_new(p, error));
    EXPECT_NE(error.find("taken.keys"), std::string::npos) << error;
    // The old text must survive the refused call, which an open that truncates first would have
    // lost.
    EXPECT_EQ(contents(p), "another run's keys\n");
}

TEST_F(UserFilesTest, AppendKeepsWhatStoodAndEachRecord) {
    const fs::path p = root_ / "log.csv";
    std::ofstream(p) << "old\n";
    // Starts as true so that the false expected below can only have been written by open_append.
    bool was_empty = true;
    std::string error;
    {
        auto file = AppendFile::open_append(p, was_empty, error);
        ASSERT_TRUE(file) << error;
        EXPECT_FALSE(was_empty);
        ASSERT_TRUE(file->append("one\n", error));
        // Read while the file is still open: the record must not wait for the close at the end of
        // this block.
        EXPECT_EQ(contents(p), "old\none\n") << "a record is in the file as soon as append returns";
        ASSERT_TRUE(file->append("two\n", error));
    }
    EXPECT_EQ(contents(p), "old\none\ntwo\n");

    auto fresh = AppendFile::open_append(root_ / "new.csv", was_empty, error);
    ASSERT_TRUE(fresh) << error;
    // was_empty still held false from the first open, so this call must have set it; a file that
    // did not exist counts as empty.
    EXPECT_TRUE(was_empty);
    EXPECT_EQ(mode_of(root_ / "new.csv"), 0600u);
}

TEST_F(UserFilesTest, WhatIsNoRegularFileIsRefusedWithoutBlocking) {
    const fs::path fifo = root_ / "fifo";
    // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a plain
    // blocking open would hang the test instead of failing it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    bool was_empty = false, truncated = false;

    EXPECT_FALSE(AppendFile::open_append(root_, was_empty, error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_FALSE(read_regular_file(root_, 100, truncated, error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
    EXPECT_FALSE(read_regular_file(fifo, 100, truncated, error));
    EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    // This device never runs out of bytes, so 100 could easily be read from it; it is refused for
    // its kind, not for lack of data.
    EXPECT_FALSE(read_regular_file("/dev/zero", 100, truncated, error));
    EXPECT_FALSE(read_regular_file(root_ / "missing", 100, truncated, error));
    // The word looked for is the file's own name, so the message has to say which path failed.
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(UserFilesTest, ReadStopsAtTheLimit) {
    const fs::path p = root_ / "k.keys";
    std::ofstream(p) << "12345";
    std::string error;
    bool truncated = true;
    // A limit equal to the file's size is not a cut: all 5 bytes come back and truncated, set to
    // true beforehand, turns false. With a limit of 3 the first 3 bytes are still returned, and
    // only the flag tells that more followed.
    EXPECT_EQ(read_regular_file(p, 5, truncated, error), "12345");
    EXPECT_FALSE(truncated);
    EXPECT_EQ(read_regular_file(p, 3, truncated, error), "123");
    EXPECT_TRUE(truncated);
}

}  // namespace
}  // namespace knifeedge
