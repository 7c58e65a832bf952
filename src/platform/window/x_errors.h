// What the window does with an error that the X server reports after the
// fact: it names it in one line on standard error and goes on.  Xlib's own
// handler ends the program instead, and SDL passes every error it does not
// expect on to whatever handler stood before it, so this one is put in place
// before SDL opens the display.  A lost display (an I/O error) is left to
// Xlib: it still ends the session.
#pragma once

namespace knifeedge {

// Installs the handler once; later calls do nothing.  Harmless where the
// window is not on X: Xlib keeps the handler for displays it never opens.
void name_x_errors_and_go_on();

}  // namespace knifeedge
