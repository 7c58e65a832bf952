// The text of a results file in, its tests out: the header row checked, each
// block of rows (one per zone) rebuilt into a TestRecord.  Pure text: the
// caller reads the file.  The file may be the program's own or one a
// spreadsheet saved again (a byte order mark, quoted fields, ";" between
// the fields and decimal commas): the same tests come out of each.  Only
// whole tests are taken: a file cut short, or still being written, gives
// the tests before its last line end whose rows are all there, and names
// what it left out.  Anything else that is not a results file of this
// program is refused with the line and the reason.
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

// What a read left out at the end of a text cut short: the line where the
// part left out starts and what is missing; line 0 when nothing was.
struct LeftOut {
    std::size_t line = 0;
    std::string why;
};

// Appends the whole tests of `text` (named `file`) to `tests`; false and
// the first fault in `error` when the text is not a results file, keeping
// none of its tests.  Rows may end in CR LF or LF.  A last line without its
// line end, and a last test whose rows stop before its zone count, are left
// out and named in `left_out`.
bool read_results(std::string_view text, const std::string& file, std::vector<TestRecord>& tests, ReadError& error,
                  LeftOut& left_out);

// The one line that names what a read left out of `file`, without a line
// end: "FILE:LINE: left out, ... : WHY".
std::string left_out_line(const std::string& file, const LeftOut& left_out);

// The same read for a caller that takes the whole tests and has no place to
// name what was left out (the page's views of one test, the camera
// reader's mirror).
bool read_results(std::string_view text, const std::string& file, std::vector<TestRecord>& tests, ReadError& error);

}  // namespace knifeedge::analysis
