// The window's wait for its next event.  On X, SDL_WaitEventTimeout wakes
// itself: every event that ends its wait makes SDL send a message to the
// window from a second connection to the X server.  Nothing orders that
// message against what the first connection does next, so when that event
// ends the session (the last key), the window can be destroyed before the
// server takes the message; the server then answers it with BadWindow, which
// SDL receives only when it closes that connection, and where Xlib's handler
// ends the program.  Here the wait is a poll of the X connection itself, and
// SDL is asked only for events already there: no message is sent at all.
#pragma once

#include <SDL.h>

namespace knifeedge {

class EventWait {
public:
    // The wait for `window`: on the X connection it was made on, or through
    // SDL's own wait where it is not on X.
    explicit EventWait(SDL_Window* window);

    // As SDL_WaitEventTimeout: 1 with `event` filled, 0 when `timeout_ms`
    // passed without one.  A signal ends the wait early, so that SDL can turn
    // an interrupt into its quit event.
    int next(SDL_Event& event, int timeout_ms) const;

private:
    void* x_display_ = nullptr;  // Display*, kept out of this header
};

}  // namespace knifeedge
