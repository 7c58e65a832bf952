// The counted words of the report in both languages, for one, two and five
// of each, and values written with their standard errors on them.
#include <gtest/gtest.h>

#include "analysis/counted_words.h"
#include "analysis/uncertain_text.h"

namespace knifeedge::analysis {
namespace {

// Texts are compared whole, number and noun together, so a wrong plural fails on its own row.
TEST(CountedWords, OneTwoAndFiveInBothLanguages) {
    struct Case {
        CountedWord word;
        const char *english[3], *german[3];
    };
    // The German rows cover plurals that an added ending would miss: Satz changes its vowel,
    // written here as UTF-8 bytes, and Spiegel stays the same.
    const Case cases[] = {
        {CountedWord::test, {"1 test", "2 tests", "5 tests"}, {"1 Test", "2 Tests", "5 Tests"}},
        {CountedWord::sitting, {"1 sitting", "2 sittings", "5 sittings"}, {"1 Sitzung", "2 Sitzungen", "5 Sitzungen"}},
        {CountedWord::set, {"1 set", "2 sets", "5 sets"}, {"1 Satz", "2 S\xC3\xA4tze", "5 S\xC3\xA4tze"}},
        {CountedWord::zone, {"1 zone", "2 zones", "5 zones"}, {"1 Zone", "2 Zonen", "5 Zonen"}},
        {CountedWord::mirror, {"1 mirror", "2 mirrors", "5 mirrors"}, {"1 Spiegel", "2 Spiegel", "5 Spiegel"}},
    };
    // Read in step with the text arrays: entry k of each row belongs to counts[k], so a new count
    // needs a text in every row and a higher loop bound.
    const int counts[] = {1, 2, 5};
    for (const Case& c : cases)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(counted(counts[k], c.word, ReportLanguage::english), c.english[k]);
            EXPECT_EQ(counted(counts[k], c.word, ReportLanguage::german), c.german[k]);
        }
    // Zero takes the plural, and leaving out the language gives English.
    EXPECT_EQ(counted(0, CountedWord::test), "0 tests");
    EXPECT_EQ(counted(0, CountedWord::sitting, ReportLanguage::german), "0 Sitzungen");
}

TEST(UncertainText, TheErrorOnTheValueAtItsFirstDigit) {
    struct Case {
        double value;
        std::optional<double> error;
        const char* text;
    };
    // The rounded error sets the value's decimals: 2.6 becomes 3, so 12.345 becomes 12. Rounding
    // stops at whole units: 98.6 gives 99, not 100.
    const Case cases[] = {
        {0.00261, 0.00072, "0.0026 \xC2\xB1 0.0007"},
        {0.91234, 0.0134, "0.912 \xC2\xB1 0.013"},  // a leading 1 keeps two digits
        {0.0521, 0.0096, "0.05 \xC2\xB1 0.01"},     // 0.0096 rounds up to 0.01
        {12.345, 2.6, "12 \xC2\xB1 3"},
        {384.6, 98.6, "385 \xC2\xB1 99"},
        {0.0026, std::nullopt, "0.003"},
        {0.0026, 0.0, "0.003"},
    };
    // The 3 is the decimals used when the error is absent or zero.
    for (const Case& c : cases) EXPECT_EQ(uncertain_text(c.value, c.error, 3), c.text) << c.value;
    // The denominator is the reciprocal: 1 / 0.0026 = 384.6, written 385.
    EXPECT_EQ(wave_fraction(0.0026), "\xCE\xBB/385");
    EXPECT_EQ(wave_fraction(0.25), "\xCE\xBB/4.0");
    // Zero has no reciprocal, hence the dash.
    EXPECT_EQ(wave_fraction(0), "-");
}

}  // namespace
}  // namespace knifeedge::analysis
