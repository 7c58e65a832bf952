// Asks web/language.js for the language chosen on the page and tells it
// which one the starting dialogue shows.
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

}  // namespace

const Texts& page_texts_at_start() {
    char code[8] = {};
    js_language_at_start(code, sizeof code);
    const Texts* texts = texts_for_language(code);
    return texts ? *texts : german_texts;
}

}  // namespace knifeedge
