// The results files the page hands the program: a list of { name, csv },
// the oldest first, that the page's scripts put in Module.knifeedge under
// a name of their own (reportFiles for the report, testerFiles for the
// Tester view, cameraFiles for the Camera panel).
#pragma once

#include <string>

namespace knifeedge {

// How many files the list `list` holds (0 when there is none).
int kept_results_count(const char* list);

// Part 0 of file `file` of `list` is its name, part 1 its CSV.
std::string kept_results_text(const char* list, int file, int part);

}  // namespace knifeedge
