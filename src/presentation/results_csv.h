// The results of one reduction as CSV text: one row per zone with the
// mirror, the magnification, every column of the zone table, the correction
// and the curve's lambda/n figures.  Pure text: the caller numbers the tests
// and passes the time, and decides where the text goes.
#pragma once

#include <string>
#include <string_view>

#include "reduction/run_record.h"

namespace knifeedge {

// The header row, "test,time,...,wavefront_lambda_n" and its line end; with
// ",source" before the line end for a file that has that column, which the
// file of a fixed-source session has, and only such a file.
std::string_view results_csv_header(bool with_source = false);

// The rows of one reduction, each ended by CR LF (RFC 4180).  A number is
// the shortest text that reads back as the same float, with "." whatever
// the locale; a NaN or an infinity is an empty cell, and so are the two
// lambda/n figures when the profile does not close.  `local_time` is the
// time of the reduction (ISO 8601 with its offset), quoted when it needs it.
// `with_source` ends every row with the source cell, `moving` or `fixed`.
std::string results_csv_block(const Run& run, int test_number, std::string_view local_time,
                              bool with_source = false);

// A field as RFC 4180 writes it: as it stands, or in double quotes (with
// every quote doubled) when it holds a comma, a quote or a line break.
std::string csv_field(std::string_view text);

}  // namespace knifeedge
