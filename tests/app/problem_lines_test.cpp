// The window title's few words of a warning line: what the line is about
// (the session or its results, whatever words the file's path holds) and
// the system's reason; and the stream that passes every line on and names
// each problem once.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/problem_lines.h"

namespace knifeedge {
namespace {

TEST(FewWords, NameWhatTheLineIsAboutAndTheReason) {
    const struct {
        const char* line;
        const char* words;
    } cases[] = {
        {"knifeedge: the session is not kept: /home/u/notes/2026.keys: No space left on device\n",
         "session not kept: no space left on device"},
        {"knifeedge: the rest of the session is not kept: mirror/a.keys: Input/output error\n",
         "session not kept: input/output error"},
        // The file beside a session lies in the sessions folder: its path
        // holds "session" after the line has said it is about the results.
        {"knifeedge: cannot keep the results in /home/u/.local/share/knifeedge/sessions/2026-12-31_142501.csv: "
         "Permission denied\n",
         "results not kept: permission denied"},
        {"knifeedge: no more results are written to /data/sessions/x.csv: No space left on device\n",
         "results not kept: no space left on device"},
        // A session the user keeps in a folder named after results.
        {"knifeedge: the session is not kept: /home/u/results/a.keys: Permission denied\n",
         "session not kept: permission denied"},
    };
    for (const auto& c : cases) EXPECT_EQ(few_words_of(c.line), c.words) << c.line;
}

TEST(ProblemLinesStream, PassesEveryLineOnAndNamesEachProblemOnce) {
    std::ostringstream err;
    std::vector<std::string> shown;
    ProblemLines problems(err, [&](std::string_view words) { shown.emplace_back(words); });
    const std::string results = "knifeedge: cannot keep the results in /s/sessions/a.csv: Permission denied\n";
    const std::string session = "knifeedge: the session is not kept: /s/sessions/a.keys: No space left on device\n";
    problems << results << session << results;
    EXPECT_EQ(err.str(), results + session + results);
    const std::vector<std::string> want = {
        "results not kept: permission denied",
        "results not kept: permission denied; session not kept: no space left on device"};
    EXPECT_EQ(shown, want);
}

}  // namespace
}  // namespace knifeedge
