// A count and a word in; the number and the word in its form for that
// count out.
#include "analysis/counted_words.h"

namespace knifeedge::analysis {
namespace {

struct Forms {
    const char* one;
    const char* other;
};

// Per word (in the order of CountedWord), English then German.
constexpr Forms forms[][2] = {
    {{"test", "tests"}, {"Test", "Tests"}},
    {{"sitting", "sittings"}, {"Sitzung", "Sitzungen"}},
    {{"set", "sets"}, {"Satz", "S\xC3\xA4tze"}},
    {{"zone", "zones"}, {"Zone", "Zonen"}},
    {{"mirror", "mirrors"}, {"Spiegel", "Spiegel"}},
};

}  // namespace

std::string counted(long long n, CountedWord word, ReportLanguage language) {
    const Forms& f = forms[static_cast<int>(word)][language == ReportLanguage::german ? 1 : 0];
    return std::to_string(n) + " " + (n == 1 ? f.one : f.other);
}

}  // namespace knifeedge::analysis
