// Keyboard events of the window into the program's key texts: a character
// key gives its code page 437 byte, a key without a character a zero byte
// and the IBM scan code.  A few keys are the window's own commands and never
// reach the program.
#pragma once

#include <SDL.h>

#include <string>
#include <string_view>
#include <vector>

namespace knifeedge {

enum class KeyCommand {
    none,               // not a key of ours (a character key, a modifier)
    key,                // deliver `text`
    screenshot,         // F12
    toggle_fullscreen,  // Alt+Enter
};

struct KeyDown {
    KeyCommand command = KeyCommand::none;
    std::string text;
};

// What a key press means.  Character keys answer `none`: their text comes
// with the text input event of the same press, so no key counts twice.
KeyDown key_for_keydown(const SDL_Keysym& keysym);

// The characters of one text input event, one key each; a character that
// code page 437 lacks is dropped.
std::vector<std::string> keys_from_text_input(std::string_view utf8);

}  // namespace knifeedge
