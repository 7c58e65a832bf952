// A number text without the blanks around it, for texts that are placed
// by hand rather than printed as numbers.
#include "presentation/presentation.h"

namespace knifeedge {

std::string trim_number_text(std::string_view text) {
    std::string copy(text);
    if (copy.empty()) return copy;
    while (!copy.empty() && copy.front() == ' ') copy.erase(copy.begin());
    while (!copy.empty() && copy.back() == ' ') copy.pop_back();
    return copy;
}

}  // namespace knifeedge
