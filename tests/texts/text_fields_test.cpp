// The sets of texts against the screens: every German text the program
// shows is in the German set, and its English counterpart is there and fits
// the room the German one has.  A new German text without a translation, or
// a translation too wide for its place, fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "screen/cp437.h"
#include "screen/screen_text.h"
#include "screen/test_platform.h"
#include "texts/german_screen_texts.h"
#include "texts/text_fields.h"
#include "texts/texts.h"

namespace knifeedge {
namespace {

// Every text the dialogue prints, as the screens have always shown it: the
// title's credit, the panel's values with their number fields, and the
// curve's result line in the pieces between its lambdas and its numbers.
const std::vector<std::string_view> screen_texts = german_screen_texts_and({
    "      knifeedge",
    "      Foucault-Auswertung für Couder-Zonenmasken",
    " SpiegelDurchmesser  .... #####",
    " BrennWeite ............. #####",
    " KrümmungsRadius ........ #####",
    " DeformationsKoëfizient .   ###",
    " ZonenZahl ..............    ##",
    "0",
    "/",
    "Max.",
    " surface",
    " error for   = 5600 Å:   /",
    "(",
    " wavefront",
    " error:   /",
    "Feste Lichtquelle: Ablesungen umgerechnet",
});

int width(std::string_view utf8) { return static_cast<int>(screen_length(utf8)); }

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

TEST(TextSets, EveryGermanScreenTextIsInTheGermanSetAndNothingElse) {
    std::vector<std::string_view> in_set;
    for (const TextField& field : text_fields(german_texts)) in_set.push_back(field.text);
    for (const std::string_view text : screen_texts)
        EXPECT_NE(std::find(in_set.begin(), in_set.end(), text), in_set.end()) << '"' << text << '"';
    for (const std::string_view text : in_set)
        EXPECT_NE(std::find(screen_texts.begin(), screen_texts.end(), text), screen_texts.end())
            << "the German set holds \"" << text << "\", which no screen shows";
}

TEST(TextSets, EachEnglishTextFitsTheFieldOfItsGermanText) {
    const std::vector<TextField> german = text_fields(german_texts);
    const std::vector<TextField> english = text_fields(english_texts);
    ASSERT_EQ(german.size(), english.size());
    for (std::size_t i = 0; i < german.size(); ++i) {
        const TextField& de = german[i];
        const TextField& en = english[i];
        SCOPED_TRACE(std::string(de.name) + ": \"" + std::string(en.text) + "\"");
        ASSERT_EQ(de.name, en.name);
        EXPECT_FALSE(en.text.empty()) << "no English text";
        EXPECT_EQ(to_cp437(en.text).find('?'), std::string::npos) << "a character the screen cannot show";
        EXPECT_LE(width(de.text), de.columns) << "the German text itself is wider than its field";
        EXPECT_LE(width(en.text), en.columns);
        // A text with room before it keeps as many blanks before it as the
        // German one has: the same start column.
        if (de.placement == Placement::column) {
            EXPECT_EQ(de.text.find_first_not_of(' '), en.text.find_first_not_of(' ')) << "another start column";
        }
        switch (de.fit) {
            case Fit::within: break;
            case Fit::same_width: EXPECT_EQ(width(en.text), width(de.text)); break;
            case Fit::picture: {
                EXPECT_EQ(width(en.text), width(de.text));
                const auto field = de.text.find('#');
                ASSERT_NE(field, std::string_view::npos);
                EXPECT_EQ(en.text.substr(en.text.size() - (de.text.size() - field)), de.text.substr(field))
                    << "another number field";
                EXPECT_EQ(en.text.find('#'), en.text.size() - (de.text.size() - field));
                EXPECT_EQ(en.text[en.text.size() - (de.text.size() - field) - 1], ' ');
                break;
            }
        }
    }
}

TEST(TextSets, NoEnglishTextHoldsAGermanOneThatWasTranslated) {
    const std::vector<TextField> german = text_fields(german_texts);
    const std::vector<TextField> english = text_fields(english_texts);
    for (std::size_t i = 0; i < german.size(); ++i) {
        if (german[i].text == english[i].text) continue;
        const std::string_view word = trimmed(german[i].text);
        for (const TextField& en : english)
            EXPECT_EQ(en.text.find(word), std::string_view::npos)
                << en.name << " holds \"" << word << "\" of " << german[i].name;
    }
}

// The title's lines keep their rows: none reaches the last column (where
// its ending would add a row), and the masks line does not fit behind the
// light-source line, so the line rule starts it on a row of its own.
TEST(TextSets, TheTitleLinesKeepTheirRowsInEverySet) {
    for (const Texts* texts : {&german_texts, &english_texts}) {
        EXPECT_GT(width(texts->title_source) + width(texts->title_masks), 80) << texts->title_masks;
        EXPECT_LT(width(texts->title_purpose), 80);
    }
}

// The room a title line is given leaves the text screen's last column
// free in every set: a text of that width, printed from column 1 as the
// title prints its lines, stays on its row and ends before column 80.
TEST(TextSets, ATitleLinesRoomEndsBeforeTheLastColumn) {
    for (const Texts* texts : {&german_texts, &english_texts})
        for (const TextField& field : text_fields(*texts)) {
            if (field.name.rfind("title_", 0) != 0) continue;
            testing::ScreenFixture f;
            f.screen.print_text(std::string(static_cast<std::size_t>(field.columns), 'x'), Ending::new_line);
            EXPECT_EQ(f.screen.cursor(), (Cell{2, 1})) << field.name;
            const std::string first_row = screen_text(f.screen.frame()).front();
            EXPECT_EQ(first_row.back(), ' ') << field.name << " may reach column 80";
        }
}

TEST(TextSets, TheLanguageCodesNameTheSets) {
    EXPECT_EQ(texts_for_language("de"), &german_texts);
    EXPECT_EQ(texts_for_language("en"), &english_texts);
    for (const std::string_view unknown : {"fr", "", "DE", "english"}) EXPECT_EQ(texts_for_language(unknown), nullptr);
}

}  // namespace
}  // namespace knifeedge
