// The warnings of a run in the window (a session or results file that
// cannot be written) go where the user looks as well: each line still goes
// to standard error, and its few words to the window's title.
#pragma once

#include <functional>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace knifeedge {

// The few words of a warning line for a title: "knifeedge: the session is
// not kept: PATH: No space left on device" gives "session not kept: no
// space left on device"; a results file's line gives "results not kept:
// ...".
std::string few_words_of(std::string_view warning_line);

// An output stream that passes every line on to `err` and tells `show` the
// few words of all its lines so far, each problem once, joined by "; ".
class ProblemLines : private std::streambuf, public std::ostream {
public:
    ProblemLines(std::ostream& err, std::function<void(std::string_view)> show)
        : std::ostream(static_cast<std::streambuf*>(this)), err_(err), show_(std::move(show)) {}

private:
    int overflow(int c) override;
    void line_done();

    std::ostream& err_;
    std::function<void(std::string_view)> show_;
    std::string line_;
    std::vector<std::string> problems_;
};

}  // namespace knifeedge
