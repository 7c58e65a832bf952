// Key presses on the page into the program's key texts: the browser's name
// of a key in, its code page 437 byte (a character key) or a zero byte and
// the IBM scan code (a key without a character) out.
#pragma once

#include <string>
#include <string_view>

namespace knifeedge {

struct WebModifiers {
    bool ctrl = false;
    bool alt = false;
    bool meta = false;
};

// The key text of a keydown whose `key` property is `dom_key` ("a", "ä",
// "Enter", "ArrowUp", "F1", ...); empty for a key that is not the
// program's: modifiers, dead keys, characters that code page 437 lacks, and
// presses with Ctrl or Meta held, which stay the browser's shortcuts (Ctrl
// with Alt is AltGr on some systems and types its character).
std::string web_key_text(std::string_view dom_key, WebModifiers modifiers);

}  // namespace knifeedge
