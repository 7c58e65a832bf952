// The window module's entry point: open_window_platform behind a C name, its
// reason copied into the caller's buffer.  The only symbol the module
// exports (window_module.map).
#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "platform/window/window_module.h"

namespace {

void copy_reason(const std::string& reason, char* error, std::size_t error_size) {
    if (error == nullptr || error_size == 0) return;
    const std::size_t n = std::min(reason.size(), error_size - 1);
    std::memcpy(error, reason.data(), n);
    error[n] = '\0';
}

}  // namespace

extern "C" __attribute__((visibility("default"))) knifeedge::WindowPlatform* knifeedge_open_window_v1(
    char* error, std::size_t error_size) {
    // The type must match the one the executable looks up.
    static_assert(std::is_same_v<decltype(knifeedge_open_window_v1), knifeedge_open_window_fn>);
    try {
        std::string reason;
        std::unique_ptr<knifeedge::WindowPlatform> window = knifeedge::open_window_platform(reason);
        if (!window) {
            copy_reason(reason.empty() ? "cannot open a window" : reason, error, error_size);
            return nullptr;
        }
        return window.release();
    } catch (const std::exception& e) {
        copy_reason(std::string("cannot open a window (") + e.what() + ")", error, error_size);
    } catch (...) {
        copy_reason("cannot open a window", error, error_size);
    }
    return nullptr;
}
