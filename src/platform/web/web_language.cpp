// Asks web/language.js for the language chosen on the page and whether its
// switch "Fixed source" is on, and tells it which ones the starting
// dialogue takes.
#include "platform/web/web_language.h"

#include <emscripten.h>

#include <string>

namespace knifeedge {

namespace {

// The chosen code into `text` (at most `size` bytes with its end), and the
// page is told that it is now in force.  Before the switch's script has run
// the stored choice is read directly; without one the code is empty.
EM_JS(void, js_language_at_start, (char* text, int size), {
    let code = '';
    if (window.knifeedgeLanguage) {
        code = window.knifeedgeLanguage.start();
    } else {
        try { code = window.localStorage.getItem('knifeedge.language') || ''; } catch (e) { code = ''; }
    }
    stringToUTF8(code, text, size);
});

// 1 when the switch is on (read from the storage before its script has
// run), else 0; the page is told that the choice is in force.
EM_JS(int, js_fixed_source_at_start, (), {
    if (window.knifeedgeSource) return window.knifeedgeSource.start() ? 1 : 0;
    try { return window.localStorage.getItem('knifeedge.fixed-source') === 'on' ? 1 : 0; } catch (e) { return 0; }
});

}  // namespace

bool page_fixed_source_at_start() { return js_fixed_source_at_start() != 0; }

const Texts& page_texts_at_start() {
    char code[8] = {};
    js_language_at_start(code, sizeof code);
    const Texts* texts = texts_for_language(code);
    return texts ? *texts : german_texts;
}

}  // namespace knifeedge
