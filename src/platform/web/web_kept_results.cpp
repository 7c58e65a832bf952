// The page's lists of results files read into the program: each text's
// UTF-8 length asked first, then the text copied into a string of it.
#include "platform/web/web_kept_results.h"

#include <emscripten.h>

namespace knifeedge {
namespace {

EM_JS(int, js_kept_count, (const char* list), { return (Module.knifeedge[UTF8ToString(list)] || []).length; });

EM_JS(int, js_kept_size, (const char* list, int file, int part), {
    const f = Module.knifeedge[UTF8ToString(list)][file];
    return lengthBytesUTF8(part === 0 ? f.name : f.csv);
});

EM_JS(void, js_kept_text, (const char* list, int file, int part, char* text, int size), {
    const f = Module.knifeedge[UTF8ToString(list)][file];
    stringToUTF8(part === 0 ? f.name : f.csv, text, size);
});

}  // namespace

int kept_results_count(const char* list) { return js_kept_count(list); }

std::string kept_results_text(const char* list, int file, int part) {
    std::string text(static_cast<std::size_t>(js_kept_size(list, file, part)), '\0');
    js_kept_text(list, file, part, text.data(), static_cast<int>(text.size()) + 1);
    return text;
}

}  // namespace knifeedge
