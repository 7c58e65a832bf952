// Finding and loading the window module: the executable itself links no
// display or audio library, so --help, headless runs and every error path
// start without them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "platform/window/window_platform.h"

namespace knifeedge {

// Where the window module of the running executable lies: beside it at
// ../lib/knifeedge/, found from the executable's own path (/proc/self/exe),
// so that the build tree and an installed tree both work wherever they are.
// Empty when the executable's path cannot be read.
std::filesystem::path window_module_path();

// Opens the window through the module.  nullptr and a one-line reason in
// `error` when there is no display (said before any library is loaded),
// when the module or SDL is missing, or when the window cannot be opened.
// The module stays loaded for the rest of the process.
std::unique_ptr<WindowPlatform> load_window_platform(std::string& error);

// The same with the module at `module`, without looking at the display
// first: the module is loaded, its table's version checked and the window
// opened through it.
std::unique_ptr<WindowPlatform> load_window_module(const std::filesystem::path& module, std::string& error);

}  // namespace knifeedge
