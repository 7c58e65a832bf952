// Text for HTML and SVG: the markup characters as references, and bytes
// that are not UTF-8 (a time edited in a results file) or control
// characters as U+FFFD, which the page's charset and HTML both allow.
#pragma once

#include <string>

namespace knifeedge::analysis {

std::string escaped(const std::string& s);

}  // namespace knifeedge::analysis
