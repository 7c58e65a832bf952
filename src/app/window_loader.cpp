// The window module from the executable's folder into the process: the
// module's path from /proc/self/exe, dlopen, the entry point and the
// version of its table, and the window it opens or the reason it gives, as
// one line.
#include "app/window_loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <system_error>
#include <utility>

#include "app/module_window.h"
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
    return load_window_module(module, error);
}

std::unique_ptr<WindowPlatform> load_window_module(const std::filesystem::path& module, std::string& error) {
    // RTLD_NOW: a module whose SDL is missing or too old fails here, not at
    // the first call into it.
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* reason = dlerror();
        error = one_line("cannot open a window: the window module cannot be loaded (" +
                         std::string(reason ? reason : module.string()) + ")");
        return nullptr;
    }
    auto* entry = reinterpret_cast<knifeedge_window_module_fn*>(dlsym(handle, KNIFEEDGE_WINDOW_ENTRY_NAME));
    if (entry == nullptr) {
        error = one_line("cannot open a window: " + module.string() + " is not this program's window module (no " +
                         KNIFEEDGE_WINDOW_ENTRY_NAME + ")");
        dlclose(handle);
        return nullptr;
    }
    // The handle is kept from here on: the window's code lives in the
    // module, also after a failure, where SDL may still have threads or
    // handlers in place.
    // What the module writes into `reason` is read only up to the buffer's
    // end, also from a module that leaves it without its NUL.
    char reason[512] = "";
    const knifeedge_window_interface* table = entry(reason, sizeof reason);
    reason[sizeof reason - 1] = '\0';
    if (table == nullptr) {
        error = one_line("cannot open a window: the window module " + module.string() + " cannot start (" +
                         (reason[0] ? std::string(reason) : std::string("no reason given")) + ")");
        return nullptr;
    }
    // The version is the one member every version of the table has.
    if (table->version != KNIFEEDGE_WINDOW_INTERFACE_VERSION) {
        error = "cannot open a window: the window module " + module.string() + " has interface version " +
                std::to_string(table->version) + ", this program needs version " +
                std::to_string(KNIFEEDGE_WINDOW_INTERFACE_VERSION);
        return nullptr;
    }
    knifeedge_window* window = table->open(reason, sizeof reason);
    reason[sizeof reason - 1] = '\0';
    if (window == nullptr) {
        error = one_line(reason[0] ? reason : "cannot open a window");
        return nullptr;
    }
    return std::make_unique<ModuleWindow>(*table, window);
}
}  // namespace knifeedge
