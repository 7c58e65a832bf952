// The results of the session in the page: after every reduction that does
// not repeat the one before, the CSV of the whole session so far (header
// row, one block per test) goes to the page, which keeps it in the
// browser's storage beside the session it belongs to (web/sessions.js),
// where the page's "Download results" finds it.
#pragma once

#include <string>

#include "dialogue/dialogue.h"
#include "presentation/repeated_run.h"

namespace knifeedge {

class WebResults {
public:
    // Records one reduction as the session's next test.
    void record(const Run& run);

    // A listener for run_dialogue that records into this; it must not
    // outlive it.
    ReductionListener listener() {
        return [this](const Run& run) { record(run); };
    }

private:
    std::string csv_;
    int tests_ = 0;
    RepeatFilter repeats_;
};

}  // namespace knifeedge
