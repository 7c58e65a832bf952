// The guide's table of every text, German and English beside their
// meaning, is the one scripts/guide-texts.sh makes from the program's table
// of texts, and it holds every text of that table: a text added, changed or
// translated anew shows in the guide, or this fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "e2e/guide_files.h"
#include "texts/text_fields.h"
#include "texts/texts.h"

namespace knifeedge::e2e {
namespace {

TEST(GuideTable, TheGuidesTableIsTheOneTheScriptMakesFromTheProgramsTexts) {
    const testing::TempFolder folder;
    std::string output;
    const int status = guide::run_script("scripts/guide-texts.sh", folder.path() / "guide.md", folder.path() / "log",
                                         output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_EQ(testing::contents(folder.path() / "guide.md"),
              testing::contents(guide::repository() / "docs" / "guide.md"))
        << "docs/guide.md does not hold the table scripts/guide-texts.sh makes: run it, then scripts/guide-prompts.sh";
}

TEST(GuideTable, EveryTextOfTheProgramHasALineInTheGuide) {
    const std::string lines = testing::contents(guide::repository() / "docs" / "guide-texts.tsv");
    for (const TextField& field : text_fields(german_texts)) {
        const std::string name = "{" + std::string(field.name);
        const bool used = lines.find(name + "}") != std::string::npos || lines.find(name + "=") != std::string::npos ||
                          lines.find(name + "~}") != std::string::npos;
        EXPECT_TRUE(used) << "docs/guide-texts.tsv has no line with " << field.name;
    }
}

// The English column as the guide's reader sees it: the English texts, as
// the German column holds the German ones.
TEST(GuideTable, TheEnglishColumnHoldsTheEnglishTexts) {
    const auto rows = guide::text_rows(testing::contents(guide::repository() / "docs" / "guide.md"));
    ASSERT_GT(rows.size(), 60u);
    std::size_t translated = 0;
    for (const auto& row : rows) {
        EXPECT_FALSE(row.english_screen.empty()) << "docs/guide.md:" << row.line;
        if (row.english_screen != row.screen) ++translated;
    }
    EXPECT_GT(translated, 50u);
    for (const auto& [german, english] : {std::pair{"Spiegel Durchmesser = mm. ?", "Mirror diameter = mm. ?"},
                                          std::pair{"Hauptmenu", "Main menu"},
                                          std::pair{"1 - Numerische Resultate", "1 - Numeric results"}}) {
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.screen == german; });
        ASSERT_NE(row, rows.end()) << german;
        EXPECT_EQ(row->english_screen, english);
    }
}

}  // namespace
}  // namespace knifeedge::e2e
