// A results file across sessions: a new or empty file gets the header row
// once, a file that begins with it grows by whole blocks, any other file is
// refused and left byte for byte as it was, and what is no file is refused.
#include "platform/files/results_log.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "temp_files.h"

namespace knifeedge {
namespace {

namespace fs = std::filesystem;

using testing::contents;
using testing::mode_of;
using testing::write_file;

constexpr std::string_view header = "test,time,zone\r\n";
constexpr std::string_view block_1 = "1,t1,1\r\n1,t1,2\r\n";
constexpr std::string_view block_2 = "1,t2,1\r\n1,t2,2\r\n";

class ResultsLogTest : public testing::TempFolderTest {
protected:
    // One session: opens the log and appends its blocks.
    static bool session(const fs::path& p, std::initializer_list<std::string_view> blocks, std::string& error) {
        auto log = ResultsLog::open(p, header, error);
        if (!log) return false;
        for (const auto block : blocks)
            if (!log->append(block, error)) return false;
        return true;
    }
};

TEST_F(ResultsLogTest, TwoSessionsGiveOneHeaderAndBothBlocks) {
    const fs::path log = root_ / "mirror.csv";
    std::string error;
    ASSERT_TRUE(session(log, {block_1}, error)) << error;
    ASSERT_TRUE(session(log, {block_2}, error)) << error;
    EXPECT_EQ(contents(log), std::string(header) + std::string(block_1) + std::string(block_2));
    EXPECT_EQ(mode_of(log), 0600u);
}

TEST_F(ResultsLogTest, AnEmptyFileGetsTheHeader) {
    const fs::path log = root_ / "empty.csv";
    write_file(log, "");
    std::string error;
    ASSERT_TRUE(session(log, {block_1}, error)) << error;
    EXPECT_EQ(contents(log), std::string(header) + std::string(block_1));
}

TEST_F(ResultsLogTest, AFileOfAnotherLayoutIsLeftAsItIs) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"another program's file", "name,value\r\nx,1\r\n"},
        {"an older layout", "test,time\r\n1,t\r\n"},
        {"a header with a column more", "test,time,zone,more\r\n"},
        {"the header with other line ends", "test,time,zone\n1,t1,1\n"},
        {"a start of the header only", "test,ti"},
        {"blank lines first", "\r\ntest,time,zone\r\n"},
    };
    for (const auto& c : cases) {
        const fs::path log = root_ / "other.csv";
        write_file(log, c.text);
        std::string error;
        EXPECT_FALSE(ResultsLog::open(log, header, error)) << c.what;
        EXPECT_NE(error.find(log.string()), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        EXPECT_EQ(contents(log), c.text) << c.what;
    }
}

// The header of files with the source column is taken beside the one a new
// file gets, and told apart; a new file gets the first.
TEST_F(ResultsLogTest, AFileWithTheOtherHeaderIsTakenAndToldApart) {
    constexpr std::string_view other = "test,time,zone,source\r\n";
    const fs::path log = root_ / "mirror.csv";
    std::string error;
    auto fresh = ResultsLog::open(log, header, error, NewFile::private_data, other);
    ASSERT_TRUE(fresh) << error;
    EXPECT_FALSE(fresh->other_header());
    EXPECT_EQ(contents(log), header);
    auto again = ResultsLog::open(log, header, error, NewFile::private_data, other);
    ASSERT_TRUE(again) << error;
    EXPECT_FALSE(again->other_header());

    const fs::path with_source = root_ / "fixed.csv";
    write_file(with_source, std::string(other) + "1,t,1,fixed\r\n");
    auto taken = ResultsLog::open(with_source, header, error, NewFile::private_data, other);
    ASSERT_TRUE(taken) << error;
    EXPECT_TRUE(taken->other_header());
    // Without the other header that file is another layout.
    EXPECT_FALSE(ResultsLog::open(with_source, header, error));
    // And the other way round.
    EXPECT_TRUE(ResultsLog::open(log, other, error, NewFile::private_data, header)->other_header());
}

TEST_F(ResultsLogTest, WhatIsNoRegularFileIsRefusedWithItsName) {
    const fs::path folder = root_ / "folder";
    fs::create_directory(folder);
    const fs::path fifo = root_ / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const fs::path& p : {folder, fifo, root_ / "missing" / "log.csv"}) {
        std::string error;
        EXPECT_FALSE(ResultsLog::open(p, header, error)) << p;
        EXPECT_NE(error.find(p.string()), std::string::npos) << error;
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(root_ / "missing"));
}

TEST_F(ResultsLogTest, AFullDeviceIsAWriteError) {
    // /dev/full takes no byte; it is no regular file either, so the open
    // already refuses it, and nothing blocks.
    std::string error;
    EXPECT_FALSE(ResultsLog::open("/dev/full", header, error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
}

}  // namespace
}  // namespace knifeedge
