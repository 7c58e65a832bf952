// Counts with their words in the report's two languages: "1 test",
// "3 tests", "1 Sitzung", "2 Sitzungen".  English and German both take the
// singular for exactly one and the plural for every other count, 0 included.
#pragma once

#include <string>

namespace knifeedge::analysis {

enum class ReportLanguage { english, german };

enum class CountedWord { test, sitting, set, zone, mirror };

std::string counted(long long n, CountedWord word, ReportLanguage language = ReportLanguage::english);

}  // namespace knifeedge::analysis
