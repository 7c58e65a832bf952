// The window module's side of its C interface: the entry point, the only
// symbol the module exports (window_module.map), and the table behind it,
// each function a thin wrapper over the SDL window platform.  C values come
// in and become the platform's own (a frame, key texts, a key list), its
// answers go back as integers and text; every exception is caught here, the
// end of the session (a closed window) becomes a status.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "platform/keys/key_texts.h"
#include "platform/window/window_module.h"
#include "platform/window/window_platform.h"

struct knifeedge_window {
    std::unique_ptr<knifeedge::WindowPlatform> platform;
    // The palette of the frames handed over: the platform's frames point here.
    knifeedge::Palette palette = knifeedge::default_palette;
    std::string last_error;
};

namespace knifeedge {
namespace {

// `text` into the caller's buffer as one line, cut at a character's start
// so that what is left stays UTF-8.
void copy_text(std::string_view text, char* out, std::size_t out_size) {
    if (out == nullptr || out_size == 0) return;
    std::size_t n = std::min(text.size(), out_size - 1);
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    std::replace(out, out + n, '\n', ' ');
}

Frame frame_of(knifeedge_window& window, const knifeedge_window_frame& f) {
    for (std::size_t i = 0; i < window.palette.size(); ++i)
        window.palette[i] = Rgb6{f.palette_rgb6[i][0], f.palette_rgb6[i][1], f.palette_rgb6[i][2]};
    Frame frame;
    frame.width_px = f.width_px;
    frame.height_px = f.height_px;
    frame.mode = f.mode;
    frame.attrs = f.attrs;
    frame.palette = &window.palette;
    frame.generation = f.generation;
    frame.cursor_row = f.cursor_row;
    frame.cursor_col = f.cursor_col;
    frame.reading_line = f.reading_line != 0;
    frame.cursor_attr = f.cursor_attr;
    return frame;
}

// Keeps the reason of a failure for last_error; without the memory for
// it, none (the caller then says only that the window failed): nothing
// is thrown from here.
void keep_error(knifeedge_window& window, const char* what) noexcept {
    try {
        window.last_error = what != nullptr ? std::string("the window failed (") + what + ")" : "the window failed";
    } catch (...) {
        window.last_error.clear();
    }
}

// The reason a window did not open, into the caller's buffer, without
// throwing.
void open_failed(const char* what, char* error, std::size_t error_size) noexcept {
    try {
        copy_text(std::string("cannot open a window (") + what + ")", error, error_size);
    } catch (...) {
        copy_text("cannot open a window", error, error_size);
    }
}

// Runs `call` on the platform: OK, CLOSED when it ended the session, FAILED
// (with its reason kept) when it threw anything else.
template <typename Call>
int guarded(knifeedge_window* window, Call&& call) {
    try {
        call(*window->platform);
        return KNIFEEDGE_WINDOW_OK;
    } catch (const SessionEnded&) {
        return KNIFEEDGE_WINDOW_CLOSED;
    } catch (const std::exception& e) {
        keep_error(*window, e.what());
    } catch (...) {
        keep_error(*window, nullptr);
    }
    return KNIFEEDGE_WINDOW_FAILED;
}

knifeedge_window* open(char* error, std::size_t error_size) {
    try {
        std::string reason;
        auto window = std::make_unique<knifeedge_window>();
        window->platform = open_window_platform(reason);
        if (!window->platform) {
            copy_text(reason.empty() ? "cannot open a window" : reason, error, error_size);
            return nullptr;
        }
        return window.release();
    } catch (const std::exception& e) {
        open_failed(e.what(), error, error_size);
    } catch (...) {
        copy_text("cannot open a window", error, error_size);
    }
    return nullptr;
}

void close(knifeedge_window* window) {
    try {
        delete window;
    } catch (...) {
    }
}

void present(knifeedge_window* window, const knifeedge_window_frame* frame) {
    guarded(window, [&](WindowPlatform& p) { p.present(frame_of(*window, *frame)); });
}

void still_drawing(knifeedge_window* window, const knifeedge_window_frame* frame) {
    guarded(window, [&](WindowPlatform& p) { p.still_drawing(frame_of(*window, *frame)); });
}

int poll_key(knifeedge_window* window, std::int32_t* key) {
    *key = 0;
    return guarded(window, [&](WindowPlatform& p) { *key = key_texts::key_code(p.poll_key()); });
}

int play_tone(knifeedge_window* window, float freq_hz, float duration_ticks) {
    return guarded(window, [&](WindowPlatform& p) { p.play_tone(freq_hz, duration_ticks); });
}

int type_first(knifeedge_window* window, const knifeedge_window_key* keys, std::size_t count) {
    return guarded(window, [&](WindowPlatform& p) {
        ScriptItems script;
        script.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::string key = key_texts::key_of_code(keys[i].key);
            if (!key.empty()) script.push_back({ScriptItem::Kind::key, key, keys[i].ahead != 0});
        }
        p.type_first(std::move(script));
    });
}

void show_problem(knifeedge_window* window, const char* utf8) {
    guarded(window, [&](WindowPlatform& p) { p.show_problem(utf8 != nullptr ? utf8 : ""); });
}

void last_error(knifeedge_window* window, char* error, std::size_t error_size) {
    copy_text(window->last_error, error, error_size);
}

constexpr knifeedge_window_interface interface = {
    KNIFEEDGE_WINDOW_INTERFACE_VERSION, open, close, present, still_drawing, poll_key, play_tone, type_first,
    show_problem, last_error,
};

}  // namespace
}  // namespace knifeedge

extern "C" __attribute__((visibility("default"))) const knifeedge_window_interface* knifeedge_window_module(
    char* error, std::size_t error_size) {
    // The type must match the one the executable looks up.
    static_assert(std::is_same_v<decltype(knifeedge_window_module), knifeedge_window_module_fn>);
    // The SDL found at run time must have everything of the one the module
    // was built against.
    SDL_version built;
    SDL_version found;
    SDL_VERSION(&built);
    SDL_GetVersion(&found);
    if (SDL_VERSIONNUM(found.major, found.minor, found.patch) < SDL_VERSIONNUM(built.major, built.minor, built.patch)) {
        char reason[160];
        std::snprintf(reason, sizeof reason, "SDL %d.%d.%d is older than SDL %d.%d.%d, which the window module was built with",
                      found.major, found.minor, found.patch, built.major, built.minor, built.patch);
        knifeedge::copy_text(reason, error, error_size);
        return nullptr;
    }
    return &knifeedge::interface;
}
