// The guide's table of the program's texts in English: every prompt and
// message the program shows is in it with a meaning; its lines stand on the
// screens of the guide's sessions as they are written; the page's copy of
// it is the one the script makes from the guide.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/guide_files.h"
#include "e2e/session.h"
#include "texts/german_screen_texts.h"

namespace knifeedge::e2e {
namespace {

// The program's own texts, as its dialogue prints them.  Where a number is
// printed inside a text, the pieces before and after it are listed apart;
// the curve's result line reads as listed here, its λ signs drawn into the
// gaps it leaves.
const std::vector<std::string_view> program_texts = german_screen_texts_and({
    // Typed numbers.
    "? ",
    "Redo from start",
    "Overflow",
    // The panel's values.
    " SpiegelDurchmesser  .... ",
    " BrennWeite ............. ",
    " KrümmungsRadius ........ ",
    " DeformationsKoëfizient .",
    " ZonenZahl ..............",
    // The curve's result line.
    "Max. surface error for λ = 5600 Å: λ/",
    "wavefront error: λ/",
    // A programming error stops the program with this.
    "Illegal function call",
});

const std::vector<guide::TextRow>& table() {
    static const auto rows = guide::text_rows(testing::contents(guide::repository() / "docs" / "guide.md"));
    return rows;
}

// The row whose screen text holds `text`, trimmed; nullptr if none does.
const guide::TextRow* row_holding(const std::vector<guide::TextRow>& rows, std::string_view text) {
    const std::string needle = guide::trimmed(text);
    for (const auto& row : rows)
        if (row.screen.find(needle) != std::string::npos) return &row;
    return nullptr;
}

TEST(GuideTexts, EveryPromptAndMessageOfTheProgramHasItsMeaning) {
    ASSERT_GT(table().size(), 20u) << "no table under \"" << guide::table_heading << "\" in docs/guide.md";
    for (const std::string_view text : program_texts) {
        const auto* row = row_holding(table(), text);
        ASSERT_NE(row, nullptr) << "the guide's table lacks \"" << text << "\"";
        EXPECT_FALSE(row->english.empty()) << "docs/guide.md:" << row->line << ": no meaning for \"" << row->screen << "\"";
    }
}

// The final screens of the guide's sessions, one row each, blanks kept.
std::vector<std::string> session_rows() {
    std::vector<std::string> rows;
    for (const auto& entry : std::filesystem::directory_iterator(guide::repository() / "docs" / "sessions")) {
        if (entry.path().extension() != ".keys") continue;
        const auto s = run_session(testing::contents(entry.path()));
        EXPECT_EQ(s.exit_status, 3) << entry.path().filename() << " " << s.report();
        if (s.dumps.empty()) continue;
        rows.insert(rows.end(), s.last().text.begin(), s.last().text.end());
    }
    return rows;
}

// The pieces of a text between its λ signs: the text dumps show the signs,
// which the program draws, as the blocks of their cells.
std::vector<std::string> pieces_between_lambdas(const std::string& text) {
    std::vector<std::string> pieces;
    const std::string lambda = "λ";
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(lambda, start);
        const std::string piece = guide::trimmed(std::string_view(text).substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (!piece.empty()) pieces.push_back(piece);
        if (at == std::string::npos) return pieces;
        start = at + lambda.size();
    }
}

TEST(GuideTexts, TheTablesLinesStandOnTheGuidesScreensAsWritten) {
    // Texts that none of the guide's screens shows: messages of wrong
    // entries and of errors, the question mark alone, and the focal length
    // and magnification questions, whose screens are not among the pictures,
    // and the line of a fixed-source session, which the guide's are not.
    const std::set<std::string> not_on_the_screens = {
        "?", "Redo from start", "Overflow", "( zwischen  150 und 15000 )", "zwischen 1 und 5)",
        "Brennweite  = mm. ?", "Maßstab Vergr. Y =", "Illegal function call",
        "Feste Lichtquelle: Ablesungen umgerechnet",
    };
    const auto rows = session_rows();
    ASSERT_FALSE(rows.empty());
    for (const auto& row : table()) {
        if (not_on_the_screens.count(row.screen)) continue;
        const auto pieces = pieces_between_lambdas(row.screen);
        const bool shown = std::any_of(rows.begin(), rows.end(), [&](const std::string& screen_row) {
            return std::all_of(pieces.begin(), pieces.end(),
                               [&](const std::string& p) { return screen_row.find(p) != std::string::npos; });
        });
        EXPECT_TRUE(shown) << "docs/guide.md:" << row.line << ": \"" << row.screen << "\" is on none of the guide's screens";
    }
}

TEST(GuideTexts, ThePageCarriesTheGuidesTable) {
    const testing::TempFolder folder;
    const std::filesystem::path& dir = folder.path();
    std::string output;
    const int status = guide::run_script("scripts/guide-prompts.sh", dir / "prompts.html", dir / "log", output);
    const std::string made = testing::contents(dir / "prompts.html");
    ASSERT_EQ(status, 0) << output;
    const std::string committed = testing::contents(guide::repository() / "docs" / "prompts.html");
    EXPECT_EQ(made, committed) << "docs/prompts.html is not what scripts/guide-prompts.sh makes of docs/guide.md";

    // Every row of the guide, in the page's HTML.
    auto html = [](const std::string& s) {
        std::string out;
        for (char c : s) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
        return out;
    };
    for (const auto& row : table())
        EXPECT_NE(committed.find("<tr><td><code>" + html(row.screen) + "</code></td>"), std::string::npos)
            << "the page lacks \"" << row.screen << "\"";
}

}  // namespace
}  // namespace knifeedge::e2e
