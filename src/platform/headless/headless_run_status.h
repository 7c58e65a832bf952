// How a run of the dialogue ended, as the program's exit status: 0 when it
// returned, the status a platform ended the session with (SessionEnded), 1
// after a programming error ("Illegal function call" on the error stream).
#pragma once

#include <functional>
#include <ostream>

namespace knifeedge {

int run_to_exit_status(const std::function<void()>& dialogue, std::ostream& err);

}  // namespace knifeedge
