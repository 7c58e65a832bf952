// The window module from the executable's folder into the process: the
// module's path from /proc/self/exe, dlopen, the entry point, and the
// window it opens or the reason it gives, as one line.
#include "app/window_loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "platform/window/window_module.h"

namespace knifeedge {

namespace {

std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

}  // namespace

std::filesystem::path window_module_path() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return (exe.parent_path() / KNIFEEDGE_WINDOW_MODULE_DIR_FROM_BIN / KNIFEEDGE_WINDOW_MODULE_FILE)
        .lexically_normal();
}

std::unique_ptr<WindowPlatform> load_window_platform(std::string& error) {
    // Without a desktop to talk to there is no reason to load SDL and the
    // libraries behind it only to hear the same.
    if (auto reason = no_display_reason()) {
        error = std::move(*reason);
        return nullptr;
    }
    const std::filesystem::path module = window_module_path();
    if (module.empty()) {
        error = "cannot open a window: the program's own path cannot be read from /proc/self/exe";
        return nullptr;
    }
    // RTLD_NOW: a module whose SDL is missing or too old fails here, not at
    // the first call into it.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = one_line("cannot open a window: the window module cannot be loaded (" +
                         std::string(reason ? reason : module.string()) + ")");
        return nullptr;
    }
    auto* open_window = reinterpret_cast<knifeedge_open_window_fn*>(dlsym(handle, KNIFEEDGE_WINDOW_ENTRY_NAME));
    if (open_window == nullptr) {
        error = one_line("cannot open a window: " + module.string() + " is not this program's window module (no " +
                         KNIFEEDGE_WINDOW_ENTRY_NAME + ")");
        dlclose(handle);
        return nullptr;
    }
    char reason[512] = "";
    std::unique_ptr<WindowPlatform> window(open_window(reason, sizeof reason));
    if (!window) error = one_line(reason[0] ? reason : "cannot open a window");
    // The handle is kept: the window's code lives in the module, also after
    // a failure, where SDL may still have threads or handlers in place.
    return window;
}

}  // namespace knifeedge
