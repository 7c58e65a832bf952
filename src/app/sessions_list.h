// `knifeedge --sessions`: the kept sessions, newest first, one line each.
#pragma once

#include <ostream>

namespace knifeedge {

// Lists the session files of the sessions folder on `out`: the file, its
// start time, the mirror, how far it got and whether it ended with choice
// 5 ("PATH  2026-12-31 14:25:01  200 mm, f 1200 mm, 5 zones  readings 3
// of 5").  An empty file is passed over; a file that is no key file is
// named with the reason.  Returns the exit status: 0, or 2 after a line on
// `err` when there is no data folder or the sessions folder cannot be
// read.
int list_sessions(std::ostream& out, std::ostream& err);

}  // namespace knifeedge
