// ALSA through dlopen: the window links no ALSA, SDL loads it at run time.
#include "platform/window/quiet_audio_libraries.h"

#include <dlfcn.h>

namespace knifeedge {

namespace {

// snd_lib_error_handler_t of <alsa/error.h>.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err, const char* fmt, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler handler);

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quiet_audio_libraries() {
    static const bool done = [] {
        // Kept loaded for the rest of the run, so that the handler stays
        // when SDL loads the same library.
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
        if (alsa == nullptr) return false;
        if (auto set = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
            set(&say_nothing);
        return true;
    }();
    static_cast<void>(done);
}

}  // namespace knifeedge
