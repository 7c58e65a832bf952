// F12 of the window: the frame as the program drew it into a PNG file in the
// current directory, named with the local date and time.
#pragma once

#include <ctime>
#include <string>

#include "screen/platform.h"

namespace knifeedge {

// "knifeedge-YYYYMMDD-HHMMSS.png" for the local time `when`.
std::string screenshot_name(std::time_t when);

// Writes the frame under a fresh name (a "-2", "-3" ... is added when the
// name of this second is taken) and says the name, or the failure, on
// standard error.
void save_screenshot(const Frame& frame);

}  // namespace knifeedge
