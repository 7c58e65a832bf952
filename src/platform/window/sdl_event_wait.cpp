// SDL events out: the ones SDL has, else a poll of the X connection until
// something arrives there or the time is up, then SDL's again.
#include "platform/window/sdl_event_wait.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <cerrno>
#include <chrono>

namespace knifeedge {

EventWait::EventWait(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        x_display_ = info.info.x11.display;
#else
    static_cast<void>(window);
#endif
}

int EventWait::next(SDL_Event& event, int timeout_ms) const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (x_display_ != nullptr) {
        auto* display = static_cast<Display*>(x_display_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            if (SDL_PollEvent(&event) == 1) return 1;
            // Events that Xlib read while waiting for a reply are in its
            // queue, not on the connection; XPending also sends what the
            // window has drawn.
            if (XPending(display) > 0) continue;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return 0;
            pollfd connection{ConnectionNumber(display), POLLIN, 0};
            const int ready = poll(&connection, 1, static_cast<int>(left));
            if (ready == 0) return 0;
            if (ready < 0 && errno != EINTR) return SDL_WaitEventTimeout(&event, static_cast<int>(left));
        }
    }
#endif
    return SDL_WaitEventTimeout(&event, timeout_ms);
}

}  // namespace knifeedge
