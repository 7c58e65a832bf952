// Jobs run by a few threads at once, for the report's independent parts
// (each mirror's figures, each mirror's text): the analysis library gets
// this as its JobRunner and starts no thread itself.
#pragma once

#include "analysis/report.h"

namespace knifeedge {

// Up to `threads` threads (and no more than the machine has or the jobs
// need) take the jobs in turn; the caller's thread is one of them.
analysis::JobRunner thread_jobs(unsigned threads = 4);

}  // namespace knifeedge
