// The guide's pictures: scripts/guide-pictures.sh makes one from every key
// file of docs/sessions with the program under test, and each committed
// picture in docs/pictures holds, pixel for pixel, what it makes, so the
// guide never shows an old screen.  Every picture is shown in the guide, the
// pictures of the web page included, and every picture the guide and the
// README show is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "e2e/guide_files.h"
#include "e2e/session.h"

namespace knifeedge::e2e {
namespace {

namespace fs = std::filesystem;

// The names of the files in `dir` with the extension `ext`, without it.
std::set<std::string> stems(const fs::path& dir, const std::string& ext) {
    std::set<std::string> out;
    if (!fs::is_directory(dir)) return out;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().extension() == ext) out.insert(entry.path().stem().string());
    return out;
}

// The pictures that `markdown` shows, as written in its image links.
std::set<std::string> shown_pictures(const std::string& markdown) {
    std::set<std::string> out;
    const std::regex image(R"(!\[[^\]]*\]\(([^)\s]+\.png)\))");
    for (std::sregex_iterator it(markdown.begin(), markdown.end(), image), end; it != end; ++it) out.insert((*it)[1]);
    return out;
}

TEST(GuidePictures, CommittedPicturesAreTheScreensTheScriptMakes) {
    const fs::path docs = guide::repository() / "docs";
    const testing::TempFolder folder;
    const fs::path& made = folder.path();
    std::string output;
    const int status = guide::run_script("scripts/guide-pictures.sh", made / "pictures", made / "log", output);
    ASSERT_EQ(status, 0) << output;

    const auto sessions = stems(docs / "sessions", ".keys");
    ASSERT_FALSE(sessions.empty());
    EXPECT_EQ(stems(made / "pictures", ".png"), sessions) << "one picture for every key file";
    EXPECT_EQ(stems(docs / "pictures", ".png"), sessions)
        << "docs/pictures holds a picture for every key file of docs/sessions and no other";

    for (const auto& name : sessions) {
        std::string error;
        const auto fresh = read_png((made / "pictures" / (name + ".png")).string(), &error);
        ASSERT_TRUE(fresh) << error;
        const auto committed = read_png((docs / "pictures" / (name + ".png")).string(), &error);
        ASSERT_TRUE(committed) << error << " (run scripts/guide-pictures.sh)";
        EXPECT_EQ(committed->width, fresh->width) << name;
        EXPECT_EQ(committed->height, fresh->height) << name;
        EXPECT_TRUE(committed->rgb == fresh->rgb)
            << "docs/pictures/" << name << ".png is not the screen docs/sessions/" << name
            << ".keys leads to: run scripts/guide-pictures.sh and look at the guide again";
    }
}

TEST(GuidePictures, TheGuideShowsEveryPictureAndEveryPictureShownIsThere) {
    const fs::path docs = guide::repository() / "docs";
    const auto in_guide = shown_pictures(testing::contents(docs / "guide.md"));
    std::set<std::string> expected;
    for (const auto& name : stems(docs / "pictures", ".png")) expected.insert("pictures/" + name + ".png");
    // The pictures of the web page, one from each key file of sessions/page.
    const auto page_pictures = stems(docs / "pictures" / "page", ".png");
    EXPECT_EQ(page_pictures, stems(docs / "sessions" / "page", ".keys"));
    for (const auto& name : page_pictures) expected.insert("pictures/page/" + name + ".png");
    // The figuring report's picture, made by scripts/guide-report.sh.
    for (const auto& name : stems(docs / "report", ".png")) expected.insert("report/" + name + ".png");
    // What the tester and the sky show, made by scripts/guide-tester.sh.
    for (const auto& name : stems(docs / "tester", ".png")) expected.insert("tester/" + name + ".png");
    EXPECT_EQ(in_guide, expected);

    const auto in_readme = shown_pictures(testing::contents(guide::repository() / "README.md"));
    ASSERT_FALSE(in_readme.empty()) << "the README shows no picture";
    for (const auto& path : in_readme) EXPECT_TRUE(fs::is_regular_file(guide::repository() / path)) << path;
}

}  // namespace
}  // namespace knifeedge::e2e
