// The one C entry point of the window module, the shared object that holds
// the window and everything it needs of SDL.  The executable loads it with
// dlopen only when it opens a window, so that a run without a window maps
// no display or audio library.  Both sides include this header; no SDL type
// appears in it.
#pragma once

#include <cstddef>

#include "platform/window/window_platform.h"

// The module's file name, and where it lies relative to the folder of the
// executable: the same in the build tree and in an installed tree.
#define KNIFEEDGE_WINDOW_MODULE_FILE "knifeedge-window.so"
#define KNIFEEDGE_WINDOW_MODULE_DIR_FROM_BIN "../lib/knifeedge"

// The entry point's name; a new number with every change of WindowPlatform
// or of the entry point's contract, so that an executable never calls into a
// module built against another interface.
#define KNIFEEDGE_WINDOW_ENTRY_NAME "knifeedge_open_window_v1"

extern "C" {

// Opens the window and the audio (see open_window_platform).  On success
// returns the platform, which the caller owns and deletes through
// WindowPlatform's virtual destructor while the module stays loaded.  On
// failure returns nullptr and writes a one-line reason, NUL-terminated and
// cut to fit, into `error` (`error_size` bytes, at least 1).  Catches every
// exception; none leaves the module.
typedef knifeedge::WindowPlatform* knifeedge_open_window_fn(char* error, std::size_t error_size);

}
