// Key presses and typed text of the window into key texts.
#include "platform/sdl_keys.h"

#include <cstdint>
#include <optional>

#include "screen/cp437.h"

namespace knifeedge {

namespace {

std::string extended(std::uint8_t scan_code) { return std::string{'\0', static_cast<char>(scan_code)}; }

// IBM scan codes of the keys without a character.
std::optional<std::uint8_t> scan_code_for(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_UP: return 72;
        case SDLK_DOWN: return 80;
        case SDLK_LEFT: return 75;
        case SDLK_RIGHT: return 77;
        case SDLK_HOME: return 71;
        case SDLK_END: return 79;
        case SDLK_INSERT: return 82;
        case SDLK_DELETE: return 83;
        case SDLK_PAGEUP: return 73;
        case SDLK_PAGEDOWN: return 81;
        case SDLK_F1: return 59;
        case SDLK_F2: return 60;
        case SDLK_F3: return 61;
        case SDLK_F4: return 62;
        case SDLK_F5: return 63;
        case SDLK_F6: return 64;
        case SDLK_F7: return 65;
        case SDLK_F8: return 66;
        case SDLK_F9: return 67;
        case SDLK_F10: return 68;
        case SDLK_F11: return 133;
        default: return std::nullopt;
    }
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

// Next code point of `s` from `i`; nullopt for a malformed sequence, which
// is skipped byte by byte.
std::optional<char32_t> next_code_point(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i++]);
    int trailing = 0;
    char32_t cp = 0;
    if (lead < 0x80) return lead;
    if ((lead & 0xE0) == 0xC0) { trailing = 1; cp = lead & 0x1F; }
    else if ((lead & 0xF0) == 0xE0) { trailing = 2; cp = lead & 0x0F; }
    else if ((lead & 0xF8) == 0xF0) { trailing = 3; cp = lead & 0x07; }
    else return std::nullopt;
    for (int k = 0; k < trailing; ++k) {
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

}  // namespace

KeyDown key_for_keydown(const SDL_Keysym& keysym) {
    SDL_Keycode sym = keysym.sym;
    const bool alt = (keysym.mod & KMOD_ALT) != 0;
    switch (sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (alt) return {KeyCommand::toggle_fullscreen, {}};
            return {KeyCommand::key, "\r"};
        case SDLK_BACKSPACE: return {KeyCommand::key, "\x08"};
        case SDLK_TAB: return {KeyCommand::key, "\t"};
        case SDLK_ESCAPE: return {KeyCommand::key, "\x1b"};
        case SDLK_F12: return {KeyCommand::screenshot, {}};
        default: break;
    }
    if ((keysym.mod & KMOD_NUM) == 0) {
        if (auto cursor = keypad_as_cursor_key(sym)) sym = *cursor;
    }
    if (auto code = scan_code_for(sym)) return {KeyCommand::key, extended(*code)};
    return {};
}

std::vector<std::string> keys_from_text_input(std::string_view utf8) {
    std::vector<std::string> keys;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto cp = next_code_point(utf8, i);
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
