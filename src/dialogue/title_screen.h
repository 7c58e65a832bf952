// The start-up text on the text screen and the wait for the first key.
#pragma once

#include "screen/screen.h"
#include "texts/texts.h"

namespace knifeedge {

// Prints the title text from wherever the cursor stands, then polls until a
// key comes and discards it.
void show_title_screen(Screen& screen, const Texts& texts = german_texts);

}  // namespace knifeedge
