// The window as the executable sees it: a WindowPlatform of its own over the
// C table of the window module (platform/window/window_module.h).  Frames,
// keys and tones are turned into the table's C values and back here; a
// closed window becomes the end of the session, a failure of the module an
// exception, both thrown on this side only.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/window_module.h"
#include "platform/window/window_platform.h"

namespace knifeedge {

class ModuleWindow final : public WindowPlatform {
public:
    // Takes over `window`, opened through `table`, and closes it at the end.
    ModuleWindow(const knifeedge_window_interface& table, knifeedge_window* window) : table_(table), window_(window) {}
    ~ModuleWindow() override;
    ModuleWindow(const ModuleWindow&) = delete;
    ModuleWindow& operator=(const ModuleWindow&) = delete;

    void present(const Frame& frame) override;
    void still_drawing(const Frame& frame) override;
    std::string poll_key() override;
    void play_tone(float freq_hz, float duration_ticks) override;
    void type_first(ScriptItems keys) override;
    void show_problem(std::string_view few_words) override;

private:
    // Throws SessionEnded for CLOSED and the module's reason for FAILED.
    void check(int status) const;

    const knifeedge_window_interface& table_;
    knifeedge_window* window_;
};

}  // namespace knifeedge
