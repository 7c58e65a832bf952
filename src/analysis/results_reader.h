// The text of a results file in, its tests out: the header row checked, each
// block of rows (one per zone) rebuilt into a TestRecord.  Pure text: the
// caller reads the file.  Anything that is not a results file of this
// program as it writes them is refused with the line and the reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/test_record.h"

namespace knifeedge::analysis {

struct ReadError {
    std::size_t line = 0;  // 1 for the header
    std::string why;
};

// Appends the tests of `text` (named `file`) to `tests`; false and the
// first fault in `error` when the text is not a whole results file.  Rows
// may end in CR LF or LF; the last row must end too.
bool read_results(std::string_view text, const std::string& file, std::vector<TestRecord>& tests, ReadError& error);

}  // namespace knifeedge::analysis
