// A whole file written anew through a temporary file and a rename: the new
// text under the old name, made by the umask, nothing left beside it; a
// folder or a FIFO in its place refused and left as it was.
#include "platform/files/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "temp_files.h"

namespace knifeedge::testing {
namespace {

using ReplacedFile = TempFolderTest;

TEST_F(ReplacedFile, TheNewTextTakesTheNameAndNothingStaysBeside) {
    const auto path = root_ / "report.html";
    std::string error;
    const mode_t old_mask = umask(022);
    ASSERT_TRUE(replace_file(path, "first", error)) << error;
    umask(old_mask);
    EXPECT_EQ(contents(path), "first");
    EXPECT_EQ(mode_of(path), 0644u);
    write_file(path, "old text that is longer");
    ASSERT_TRUE(replace_file(path, "second", error)) << error;
    EXPECT_EQ(contents(path), "second");
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(root_)) entries += entry.exists();
    EXPECT_EQ(entries, 1);
}

TEST_F(ReplacedFile, AFolderOrAFifoIsRefusedAndLeftAsItWas) {
    std::filesystem::create_directory(root_ / "folder.html");
    ASSERT_EQ(mkfifo((root_ / "fifo.html").c_str(), 0600), 0);
    for (const char* name : {"folder.html", "fifo.html"}) {
        std::string error;
        EXPECT_FALSE(replace_file(root_ / name, "text", error)) << name;
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    EXPECT_TRUE(std::filesystem::is_directory(root_ / "folder.html"));
    EXPECT_TRUE(std::filesystem::is_fifo(root_ / "fifo.html"));
    std::string error;
    EXPECT_FALSE(replace_file(root_ / "missing" / "report.html", "text", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace knifeedge::testing
