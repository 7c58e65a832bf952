// Asks web/language.js for the language chosen on the page and tells it
// which one the starting dialogue shows.
#include "platform/web/web_language.h"

#include <emscripten.h>

#include <string>

namespace knifeedge {

namespace {

// The chosen code into `text` (at most `size` bytes with its end), and the
// page is told that it is now in force.  An empty code without the page's
// switch.
EM_JS(void, js_language_at_start, (char* text, int size), {
    const code = window.knifeedgeLanguage ? window.knifeedgeLanguage.start() : '';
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
