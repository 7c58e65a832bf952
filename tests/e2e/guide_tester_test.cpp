// The guide's pictures of what the tester and the sky show are what the
// program draws now: scripts/guide-tester.sh makes them again into a
// folder of the test's own, and each must have the pixels of the
// committed one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e/guide_files.h"
#include "e2e/session.h"
#include "temp_files.h"

namespace knifeedge::e2e {
namespace {

namespace fs = std::filesystem;

TEST(GuideTester, CommittedPicturesAreWhatTheProgramDraws) {
    const fs::path repo = guide::repository();
    const testing::TempFolder folder;
    // A copy of the repository's recipe and session in the folder: the
    // script writes beside its docs/tester.
    fs::create_directories(folder.path() / "docs" / "tester");
    fs::create_directories(folder.path() / "docs" / "sessions");
    fs::create_directories(folder.path() / "scripts");
    for (const char* file : {"docs/tester/pictures.txt", "docs/sessions/11-second-test.keys", "scripts/guide-tester.sh"})
        fs::copy_file(repo / file, folder.path() / file);
    const std::string command = "KNIFEEDGE_BINARY='" + std::string(KNIFEEDGE_BINARY) + "' sh '" +
                                (folder.path() / "scripts" / "guide-tester.sh").string() + "' >'" +
                                (folder.path() / "log").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << testing::contents(folder.path() / "log");

    int compared = 0;
    for (const auto& entry : fs::directory_iterator(repo / "docs" / "tester")) {
        if (entry.path().extension() != ".png") continue;
        const auto committed = read_png(entry.path().string());
        const auto fresh = read_png((folder.path() / "docs" / "tester" / entry.path().filename()).string());
        ASSERT_TRUE(committed && fresh) << entry.path();
        EXPECT_EQ(committed->width, fresh->width) << entry.path();
        EXPECT_TRUE(committed->rgb == fresh->rgb)
            << "docs/tester/" << entry.path().filename().string()
            << " is not what the program draws: run scripts/guide-tester.sh and look at the guide again";
        ++compared;
    }
    EXPECT_GE(compared, 10);
}

}  // namespace
}  // namespace knifeedge::e2e
