// Standard output and error as C++ streams, each made the first time it is
// used.  The streams of <iostream> are made before main in every program
// that includes it, and with them the C++ locale: a fifth of what the
// program's start costs.  --help, which writes through C stdio, then needs
// none of it.
#pragma once

#include <ostream>

namespace knifeedge {

// Writes straight through to stderr, as std::cerr does.
std::ostream& standard_error();

// Writes through stdout's own buffer, which the end of the program flushes.
std::ostream& standard_output();

}  // namespace knifeedge
