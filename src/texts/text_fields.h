// Every text of a set with the room its screen gives it: its name (the
// member of Texts), how it is placed, and how wide it may be.  The tests
// hold the English set to these fields against the German one, and the
// guide's table of texts is made from this list.
#pragma once

#include <string_view>
#include <vector>

#include "texts/texts.h"

namespace knifeedge {

enum class Placement {
    column,        // starts at a fixed column, or right after a text of fixed width
    centred,       // centred on its row
    after_number,  // follows a number on its row, so its column moves with the number
    heading,       // heads a table column: its leading blanks place it over the numbers
};

enum class Fit {
    within,      // at most `columns` wide
    same_width,  // exactly as wide as the German text: what follows it, or is
                 // drawn into its gaps, stands at fixed columns
    picture,     // a picture as wide as the German one, with the same field
};

struct TextField {
    std::string_view name;
    std::string_view text;
    Placement placement;
    Fit fit;
    int columns;  // the widest text that fits there, in screen columns
};

// The texts of `texts` in the order the screens show them, the same names
// and fields for every set.
std::vector<TextField> text_fields(const Texts& texts);

}  // namespace knifeedge
