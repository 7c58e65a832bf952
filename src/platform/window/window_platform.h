// The desktop window: display, keyboard and tones for a person at a desktop.
// SDL stays behind this header; no SDL type appears here.
#pragma once

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/key_script.h"
#include "screen/platform.h"

namespace knifeedge {

class WindowPlatform : public Display, public KeySource, public ToneSink {
public:
    // Keys of a key file to deliver, in order, before the keyboard's; each
    // reaches the program when it waits for a key (the poll before found
    // nothing), one marked `ahead` at the very next poll, as the keys of a
    // run without a window do.  Shots are passed over.
    virtual void type_first(ScriptItems keys) = 0;

    // Shows a problem where the user looks, besides its line on standard
    // error: the window's title becomes "knifeedge — " and `few_words`
    // (UTF-8, "session not kept: disk full"), or plain "knifeedge" again
    // for empty words.  Each call replaces the words of the one before.
    virtual void show_problem(std::string_view few_words) = 0;
};

// Why no window can open when the environment names no desktop at all
// (neither DISPLAY nor WAYLAND_DISPLAY, nor an SDL video driver by name);
// nullopt when it names one.  Cheap enough to ask before SDL is loaded.
inline std::optional<std::string> no_display_reason() {
    if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
        std::getenv("SDL_VIDEODRIVER") != nullptr)
        return std::nullopt;
    return "cannot open a window: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
}

// Opens the window and the audio; nullptr and a one-line reason in `error`
// when no display is available.  Without an audio device the program runs
// silently (said once on standard error).
std::unique_ptr<WindowPlatform> open_window_platform(std::string& error);

}  // namespace knifeedge
