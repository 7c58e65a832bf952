// Key presses and typed text of the window into key texts.
#include "platform/window/sdl_keys.h"

#include <cstdint>
#include <optional>

#include "platform/keys/key_texts.h"
#include "screen/cp437.h"

namespace knifeedge {

namespace {

// Key text of a key without a character (F12 is the window's own).
std::optional<std::string> extended_key_for(SDL_Keycode sym) {
    using key_texts::Scan;
    switch (sym) {
        case SDLK_UP: return key_texts::extended(Scan::up);
        case SDLK_DOWN: return key_texts::extended(Scan::down);
        case SDLK_LEFT: return key_texts::extended(Scan::left);
        case SDLK_RIGHT: return key_texts::extended(Scan::right);
        case SDLK_HOME: return key_texts::extended(Scan::home);
        case SDLK_END: return key_texts::extended(Scan::end);
        case SDLK_INSERT: return key_texts::extended(Scan::insert);
        case SDLK_DELETE: return key_texts::extended(Scan::del);
        case SDLK_PAGEUP: return key_texts::extended(Scan::page_up);
        case SDLK_PAGEDOWN: return key_texts::extended(Scan::page_down);
        case SDLK_F11: return key_texts::function_key(11);
        default: break;
    }
    if (sym >= SDLK_F1 && sym <= SDLK_F10) return key_texts::function_key(static_cast<int>(sym - SDLK_F1) + 1);
    return std::nullopt;
}

// The keypad with Num Lock off works as the cursor block.
std::optional<SDL_Keycode> keypad_as_cursor_key(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_KP_8: return SDLK_UP;
        case SDLK_KP_2: return SDLK_DOWN;
        case SDLK_KP_4: return SDLK_LEFT;
        case SDLK_KP_6: return SDLK_RIGHT;
        case SDLK_KP_7: return SDLK_HOME;
        case SDLK_KP_1: return SDLK_END;
        case SDLK_KP_0: return SDLK_INSERT;
        case SDLK_KP_PERIOD: return SDLK_DELETE;
        case SDLK_KP_9: return SDLK_PAGEUP;
        case SDLK_KP_3: return SDLK_PAGEDOWN;
        default: return std::nullopt;
    }
}

}  // namespace

KeyDown key_for_keydown(const SDL_Keysym& keysym) {
    SDL_Keycode sym = keysym.sym;
    const bool alt = (keysym.mod & KMOD_ALT) != 0;
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (alt) return {KeyCommand::toggle_fullscreen, {}};
            return {KeyCommand::key, std::string(key_texts::enter)};
        case SDLK_BACKSPACE: return {KeyCommand::key, std::string(key_texts::backspace)};
        case SDLK_TAB: return {KeyCommand::key, std::string(key_texts::tab)};
        case SDLK_ESCAPE: return {KeyCommand::key, std::string(key_texts::escape)};
        case SDLK_F12: return {KeyCommand::screenshot, {}};
        default: break;
    }
    if ((keysym.mod & KMOD_NUM) == 0) {
        if (auto cursor = keypad_as_cursor_key(sym)) sym = *cursor;
    }
    if (auto text = extended_key_for(sym)) return {KeyCommand::key, std::move(*text)};
    return {};
}

std::vector<std::string> keys_from_text_input(std::string_view utf8) {
    std::vector<std::string> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto cp = next_utf8(utf8, i);
        if (!cp) continue;
        const auto byte = cp437_from_unicode(*cp);
        // The bytes below 0x20 are the control keys (Enter 0x0D, Backspace
        // 0x08, Tab, Escape), which come from key presses; typed as text, a
        // character shown there (♪, ◘, →, ...) would act as one.  Byte 0
        // would read as the start of an extended key.
        if (!byte || *byte < 0x20) continue;
        keys.push_back(std::string(1, static_cast<char>(*byte)));
    }
    return keys;
}

}  // namespace knifeedge
