// Each WindowPlatform call into one call of the module's C table.
#include "app/module_window.h"

#include <stdexcept>

#include "platform/keys/key_texts.h"

namespace knifeedge {

namespace {

// The palette is copied entry by entry, but `attrs` stays a borrowed pointer, so the result may be
// used only while the frame's cells live. The palette must not be null; both callers test that
// first.
knifeedge_window_frame c_frame(const Frame& frame) {
    knifeedge_window_frame f{};
    f.width_px = frame.width_px;
    f.height_px = frame.height_px;
    f.mode = frame.mode;
    f.attrs = frame.attrs;
    const Palette& palette = *frame.palette;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        f.palette_rgb6[i][0] = palette[i].r;
        f.palette_rgb6[i][1] = palette[i].g;
        f.palette_rgb6[i][2] = palette[i].b;
    }
    f.generation = frame.generation;
    f.cursor_row = frame.cursor_row;
    f.cursor_col = frame.cursor_col;
    f.reading_line = frame.reading_line ? 1 : 0;
    f.cursor_attr = frame.cursor_attr;
    return f;
}

}  // namespace

ModuleWindow::~ModuleWindow() { table_.close(window_); }

// Turns a status of the C table into an exception on this side. A closed window is an ordinary end
// with status 0, so it is told apart before a reason is asked for.
void ModuleWindow::check(int status) const {
    if (status == KNIFEEDGE_WINDOW_OK) return;
    if (status == KNIFEEDGE_WINDOW_CLOSED) throw SessionEnded{0};
    char reason[512] = "";
    table_.last_error(window_, reason, sizeof reason);
    // The last byte is forced to zero, so a reason that fills all 512 bytes still ends inside the
    // buffer.
    reason[sizeof reason - 1] = '\0';
    throw std::runtime_error(reason[0] != '\0' ? reason : "the window failed");
}

void ModuleWindow::present(const Frame& frame) {
    // A frame without cells or palette is dropped silently, before c_frame would dereference the
    // palette.
    if (frame.attrs == nullptr || frame.palette == nullptr) return;
    const knifeedge_window_frame f = c_frame(frame);
    table_.present(window_, &f);
}

void ModuleWindow::still_drawing(const Frame& frame) {
    if (frame.attrs == nullptr || frame.palette == nullptr) return;
    const knifeedge_window_frame f = c_frame(frame);
    table_.still_drawing(window_, &f);
}

std::string ModuleWindow::poll_key() {
    std::int32_t key = 0;
    // A closed window or a failure throws here, so `key` is converted only after a successful
    // call.
    check(table_.poll_key(window_, &key));
    return key_texts::key_of_code(key);
}

void ModuleWindow::play_tone(float freq_hz, float duration_ticks) {
    check(table_.play_tone(window_, freq_hz, duration_ticks));
}

void ModuleWindow::type_first(ScriptItems keys) {
    std::vector<knifeedge_window_key> c_keys;
    c_keys.reserve(keys.size());
    for (const ScriptItem item : keys) {
        // Items that are not keys, and keys without a code, get 0 and are left out; the others
        // keep their order and carry their `ahead` mark as 1 or 0.
        const int code = item.kind == ScriptItem::Kind::key ? key_texts::key_code(item.key) : 0;
        if (code != 0) c_keys.push_back({code, item.ahead ? 1 : 0});
    }
    check(table_.type_first(window_, c_keys.data(), c_keys.size()));
}

void ModuleWindow::show_problem(std::string_view few_words) {
    // A string_view need not end in a zero, which the C call needs, so the words are copied first.
    const std::string text(few_words);
    table_.show_problem(window_, text.c_str());
}

}  // namespace knifeedge
