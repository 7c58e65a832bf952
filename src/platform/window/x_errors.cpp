// An X error event in, one line on standard error out: the error's name,
// the request that caused it and the resource it named, as Xlib's own
// handler would print them in several lines before it ends the program.
#include "platform/window/x_errors.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <string>

namespace knifeedge {

namespace {

// A window that keeps getting errors says so a few times, not on every
// frame.
constexpr int lines_at_most = 10;
int lines_written = 0;

int name_and_go_on(Display* display, XErrorEvent* error) {
    if (lines_written >= lines_at_most) return 0;
    ++lines_written;
    // Both texts come from Xlib's local tables: no request goes to the
    // server from inside the handler.
    char what[128] = "";
    XGetErrorText(display, error->error_code, what, sizeof what);
    const std::string code = std::to_string(error->request_code);
    char request[64] = "";
    XGetErrorDatabaseText(display, "XRequest", code.c_str(), "", request, sizeof request);
    std::fprintf(stderr, "knifeedge: X error, the window goes on: %s in request %d%s%s%s on resource 0x%lx%s\n", what,
                 error->request_code, request[0] ? " (" : "", request, request[0] ? ")" : "", error->resourceid,
                 lines_written == lines_at_most ? "; further X errors are not shown" : "");
    std::fflush(stderr);
    return 0;
}

}  // namespace

void name_x_errors_and_go_on() {
    static const bool installed = [] {
        XSetErrorHandler(&name_and_go_on);
        return true;
    }();
    static_cast<void>(installed);
}

}  // namespace knifeedge
