// Prints the program's table of texts, one text a line, tab-separated:
// name, placement, fit, columns, the German text, the English text (blanks
// kept).  The soak checks the English screens with it, and the guide's
// table of texts is made from it.
#include <iostream>

#include "texts/text_fields.h"

namespace {

const char* placement_name(knifeedge::Placement p) {
    switch (p) {
        case knifeedge::Placement::column: return "column";
        case knifeedge::Placement::centred: return "centred";
        case knifeedge::Placement::after_number: return "after_number";
        case knifeedge::Placement::heading: return "heading";
    }
    return "?";
}

const char* fit_name(knifeedge::Fit f) {
    switch (f) {
        case knifeedge::Fit::within: return "within";
        case knifeedge::Fit::same_width: return "same_width";
        case knifeedge::Fit::picture: return "picture";
    }
    return "?";
}

}  // namespace

int main() {
    using namespace knifeedge;
    const auto german = text_fields(german_texts);
    const auto english = text_fields(english_texts);
    for (std::size_t i = 0; i < german.size(); ++i) {
        const TextField& de = german[i];
        std::cout << de.name << '\t' << placement_name(de.placement) << '\t' << fit_name(de.fit) << '\t'
                  << de.columns << '\t' << de.text << '\t' << english[i].text << '\n';
    }
    return std::cout.good() ? 0 : 1;
}
