// One screen in German and the same screen in English, read back from the
// dumps of the same keys, held to the rules of the sets: no German text
// that has a translation stands on the English screen; every English text
// stands on its German text's row, at its column (or centre), in its
// colours; every row without such a text is the same in both, cell for cell
// and colour for colour (the table's numbers, the curve), and a screen
// without one is the same picture.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/session.h"
#include "screen/cp437.h"
#include "texts/text_fields.h"

namespace knifeedge::e2e {

using Cells = std::vector<std::string>;

inline std::string_view without_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

inline int leading_blanks(std::string_view text) { return static_cast<int>(text.find_first_not_of(' ')); }

// Columns (from 1) at which `needle` starts on `row`.
inline std::vector<int> columns_of(const Cells& row, const Cells& needle) {
    std::vector<int> out;
    if (needle.empty() || needle.size() > row.size()) return out;
    for (std::size_t c = 0; c + needle.size() <= row.size(); ++c)
        if (std::equal(needle.begin(), needle.end(), row.begin() + static_cast<std::ptrdiff_t>(c)))
            out.push_back(static_cast<int>(c) + 1);
    return out;
}

// The column a centred text of `width` starts in: 41 - width / 2, halves to even.
inline int centred_column(int width) { return static_cast<int>(std::nearbyint(41.0 - width / 2.0)); }

// What the screen shows of a text: a picture's field holds a number instead.
inline std::string_view shown_part(const TextField& field) {
    const std::string_view text = field.fit == Fit::picture ? field.text.substr(0, field.text.find('#')) : field.text;
    return without_blanks(text);
}

struct TranslatedText {
    TextField german;
    TextField english;
};

// The fields whose English text differs from the German one, the longest
// German text first, so that a text inside a longer one is found as part of
// that one.
inline std::vector<TranslatedText> translated_texts() {
    const auto de = text_fields(german_texts);
    const auto en = text_fields(english_texts);
    std::vector<TranslatedText> out;
    for (std::size_t i = 0; i < de.size(); ++i)
        if (de[i].text != en[i].text) out.push_back({de[i], en[i]});
    std::stable_sort(out.begin(), out.end(), [](const TranslatedText& a, const TranslatedText& b) {
        return shown_part(a.german).size() > shown_part(b.german).size();
    });
    return out;
}

// Checks the English screen against the German one; `where` names the pair.
inline void expect_same_screen_in_english(const Dump& de, const Dump& en, const std::string& where) {
    SCOPED_TRACE(where);
    ASSERT_EQ(de.rows(), en.rows());
    std::vector<Cells> german_rows;
    for (int r = 1; r <= de.rows(); ++r) german_rows.push_back(characters_of(de.row(r)));
    std::vector<bool> row_has_text(static_cast<std::size_t>(de.rows()) + 1, false);

    for (const TranslatedText& t : translated_texts()) {
        const Cells german = characters_of(shown_part(t.german));
        const std::string english = std::string(shown_part(t.english));
        EXPECT_FALSE(en.find_row(std::string(shown_part(t.german))))
            << "the English screen shows \"" << shown_part(t.german) << "\" (" << t.german.name << ")\n"
            << en.grid();
        for (int r = 1; r <= de.rows(); ++r) {
            Cells& row = german_rows[static_cast<std::size_t>(r - 1)];
            for (const int c : columns_of(row, german)) {
                row_has_text[static_cast<std::size_t>(r)] = true;
                // Found once: a shorter text inside it is not found again.
                std::fill(row.begin() + (c - 1), row.begin() + (c - 1 + static_cast<int>(german.size())), "\x01");
                const int width = static_cast<int>(screen_length(t.english.text));
                int column = 0;
                switch (t.german.placement) {
                    case Placement::column:
                    case Placement::heading:
                        column = c - leading_blanks(t.german.text) + leading_blanks(t.english.text);
                        break;
                    case Placement::centred:
                        column = centred_column(width) + leading_blanks(t.english.text);
                        break;
                    case Placement::after_number: break;
                }
                const int length = static_cast<int>(characters_of(english).size());
                if (column == 0) {
                    EXPECT_NE(en.row(r).find(english), std::string::npos)
                        << "row " << r << " lacks \"" << english << "\" (" << t.english.name << ")\n" << en.grid();
                    continue;
                }
                EXPECT_EQ(en.cells(r, column, length), english)
                    << t.english.name << " on row " << r << " from column " << column << "\n" << en.grid();
                EXPECT_EQ(en.colour_at(r, column), de.colour_at(r, c))
                    << "colour of " << t.english.name << " on row " << r;
            }
        }
    }
    bool screen_has_text = false;
    for (int r = 1; r <= de.rows(); ++r) {
        if (row_has_text[static_cast<std::size_t>(r)]) {
            screen_has_text = true;
            continue;
        }
        EXPECT_EQ(en.row(r), de.row(r)) << "row " << r << " differs\nGerman:\n" << de.grid() << "English:\n" << en.grid();
        EXPECT_EQ(en.colours[static_cast<std::size_t>(r - 1)], de.colours[static_cast<std::size_t>(r - 1)])
            << "colours of row " << r;
    }
    if (!screen_has_text)
        EXPECT_TRUE(testing::contents(de.png_path) == testing::contents(en.png_path))
            << "a screen without texts to translate is another picture in English";
}

}  // namespace knifeedge::e2e
