// The guide in English: its table of every text, German and English beside
// their meaning, is the one scripts/guide-texts.sh makes from the program's
// table of texts, and it holds every text of that table, so that a text
// added, changed or translated anew shows in the guide, or this fails; its
// pictures of the English screens are those scripts/guide-pictures.sh
// makes, and the guide shows each of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <string>

#include "e2e/guide_files.h"
#include "e2e/session.h"
#include "texts/text_fields.h"
#include "texts/texts.h"

namespace knifeedge::e2e {
namespace {

// The script's output goes to a temporary folder and is compared byte for byte with the committed
// guide, so a difference in a blank or a line end fails too. The exit status is asserted first
// because contents() gives an empty string for a file that cannot be read, which would show up
// only as a puzzling mismatch.
TEST(GuideInEnglish, TheGuidesTableIsTheOneTheScriptMakesFromTheProgramsTexts) {
    const testing::TempFolder folder;
    std::string output;
    const int status = guide::run_script("scripts/guide-texts.sh", folder.path() / "guide.md", folder.path() / "log",
                                         output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(testing::contents(folder.path() / "guide.md"),
              testing::contents(guide::repository() / "docs" / "guide.md"))
        << "docs/guide.md does not hold the table scripts/guide-texts.sh makes: run it, then scripts/guide-prompts.sh";
}

TEST(GuideInEnglish, EveryTextOfTheProgramHasALineInTheGuide) {
    const std::string lines = testing::contents(guide::repository() / "docs" / "guide-texts.tsv");
    for (const TextField& field : text_fields(german_texts)) {
        // The name is searched with its opening brace and one of three endings: "}", "=" or "~}".
        // Without an ending, a field called "zone" would pass on a line that holds only "{zones}".
        const std::string name = "{" + std::string(field.name);
        const bool used = lines.find(name + "}") != std::string::npos || lines.find(name + "=") != std::string::npos ||
                          lines.find(name + "~}") != std::string::npos;
        EXPECT_TRUE(used) << "docs/guide-texts.tsv has no line with " << field.name;
    }
}

// The English column as the guide's reader sees it: the English texts, as
// the German column holds the German ones.
TEST(GuideInEnglish, TheEnglishColumnHoldsTheEnglishTexts) {
    const auto rows = guide::text_rows(testing::contents(guide::repository() / "docs" / "guide.md"));
    // Fatal, since with no rows the loop below would check nothing.
    ASSERT_GT(rows.size(), 60u);
    std::size_t translated = 0;
    for (const auto& row : rows) {
        EXPECT_FALSE(row.english_screen.empty()) << "docs/guide.md:" << row.line;
        // Equal texts are allowed, as some read the same in both languages; the count only has to
        // reach 51.
        if (row.english_screen != row.screen) ++translated;
    }
    EXPECT_GT(translated, 50u);
    for (const auto& [german, english] : {std::pair{"Spiegel Durchmesser = mm. ?", "Mirror diameter = mm. ?"},
                                          std::pair{"Hauptmenu", "Main menu"},
                                          std::pair{"1 - Numerische Resultate", "1 - Numeric results"}}) {
        // The whole cell must match, so the " ?" after the diameter prompt belongs to the key. The
        // assertion after the search keeps the end iterator from being dereferenced.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.screen == german; });
        ASSERT_NE(row, rows.end()) << german;
        EXPECT_EQ(row->english_screen, english);
    }
}

// Gives the names without ".png" of the pictures directly in the folder. A folder that does not
// exist gives an empty set, where directory_iterator would throw, so the caller's comparison fails
// and prints the names.
std::set<std::string> png_stems(const std::filesystem::path& dir) {
    std::set<std::string> out;
    if (!std::filesystem::is_directory(dir)) return out;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().extension() == ".png") out.insert(entry.path().stem().string());
    return out;
}

// The key files in docs/sessions set the expected names: fresh pictures, committed pictures and
// the images in the guide must each form that same set, so one too many fails like one missing.
// Only then are the pictures themselves compared.
TEST(GuideInEnglish, TheEnglishScreensAreTheOnesTheScriptMakesAndTheGuideShowsThem) {
    const std::filesystem::path docs = guide::repository() / "docs";
    const testing::TempFolder folder;
    std::string output;
    ASSERT_EQ(guide::run_script("scripts/guide-pictures.sh", folder.path() / "pictures", folder.path() / "log", output),
              0)
        << output;
    std::set<std::string> sessions;
    for (const auto& entry : std::filesystem::directory_iterator(docs / "sessions"))
        if (entry.path().extension() == ".keys") sessions.insert(entry.path().stem().string());
    // Empty sets would equal each other and the last loop would not run, so the test would pass
    // without a picture.
    ASSERT_FALSE(sessions.empty());
    EXPECT_EQ(png_stems(folder.path() / "pictures" / "en"), sessions);
    EXPECT_EQ(png_stems(docs / "pictures" / "en"), sessions) << "docs/pictures/en holds one picture per key file";

    const std::string guide_md = testing::contents(docs / "guide.md");
    std::set<std::string> shown;
    // Group 1 is the name without folder and extension: pictures/en/menu.png gives "menu". The tag
    // must be written exactly this way, with src as its first attribute.
    const std::regex image(R"(<img src="pictures/en/([^"]+)\.png")");
    for (std::sregex_iterator it(guide_md.begin(), guide_md.end(), image), end; it != end; ++it) shown.insert((*it)[1]);
    EXPECT_EQ(shown, sessions) << "the guide shows every English screen";

    // Compares decoded pixels, so another compression of the same image still passes. The width
    // counts too, because the same pixels can be cut into rows of another length: six make 2 by 3
    // or 3 by 2. An unreadable picture ends the test, while a differing one is reported and the
    // loop goes on.
    for (const auto& name : sessions) {
        std::string error;
        const auto fresh = read_png((folder.path() / "pictures" / "en" / (name + ".png")).string(), &error);
        ASSERT_TRUE(fresh) << error;
        const auto committed = read_png((docs / "pictures" / "en" / (name + ".png")).string(), &error);
        ASSERT_TRUE(committed) << error << " (run scripts/guide-pictures.sh)";
        EXPECT_TRUE(committed->width == fresh->width && committed->rgb == fresh->rgb)
            << "docs/pictures/en/" << name << ".png is not the English screen of docs/sessions/" << name
            << ".keys: run scripts/guide-pictures.sh";
    }
}

}  // namespace
}  // namespace knifeedge::e2e
