// --language before KNIFEEDGE_LANGUAGE before German.
#include "app/language_choice.h"

namespace knifeedge {

// The reason is written to `error` only when nullptr is returned.
const Texts* chosen_texts(const std::optional<std::string>& option, const char* environment, std::string& error) {
    std::string code;
    std::string source;
    if (option) {
        // An option that is present wins even with empty text, whereas an empty environment value
        // falls through to German.
        code = *option;
        source = "--language";
    } else if (environment && *environment) {
        code = environment;
        source = "KNIFEEDGE_LANGUAGE";
    } else {
        return &german_texts;
    }
    // `source` serves the message alone, telling the user which of the two settings to change.
    const Texts* texts = texts_for_language(code);
    if (!texts)
        error = "unknown language \"" + code + "\" (" + source + "): choose de (German) or en (English)";
    return texts;
}

}  // namespace knifeedge
