// Warning lines in, the same lines out on the error stream, and the title's
// words from what each line is about and the system's reason at its end.
#include "app/problem_lines.h"

#include <algorithm>

namespace knifeedge {

std::string few_words_of(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) line.remove_suffix(1);
    // What the line is about is named before the file's path, which may
    // hold either word itself (a results file lies in the sessions folder):
    // the one named first counts.
    const std::size_t session = line.find("session");
    const std::size_t results = line.find("results");
    const std::string_view what = session < results   ? "session not kept"
                                  : results < session ? "results not kept"
                                                      : "problem";
    const std::size_t colon = line.rfind(": ");
    std::string reason(colon == std::string_view::npos ? std::string_view() : line.substr(colon + 2));
    if (!reason.empty() && reason[0] >= 'A' && reason[0] <= 'Z' && (reason.size() < 2 || reason[1] >= 'a'))
        reason[0] = static_cast<char>(reason[0] - 'A' + 'a');
    return reason.empty() ? std::string(what) : std::string(what) + ": " + reason;
}

int ProblemLines::overflow(int c) {
    if (c == std::char_traits<char>::eof()) return std::char_traits<char>::not_eof(c);
    line_ += static_cast<char>(c);
    if (c == '\n') line_done();
    return c;
}

void ProblemLines::line_done() {
    err_ << line_ << std::flush;
    std::string words = few_words_of(line_);
    line_.clear();
    if (std::find(problems_.begin(), problems_.end(), words) != problems_.end()) return;
    problems_.push_back(std::move(words));
    std::string all;
    for (const std::string& p : problems_) all += (all.empty() ? "" : "; ") + p;
    if (show_) show_(all);
}

}  // namespace knifeedge
