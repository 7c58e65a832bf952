// The language the page's switch has chosen for the screens, and the
// tester its switch "Fixed source" names.
#pragma once

#include "texts/texts.h"

namespace knifeedge {

// The set of texts for a dialogue that starts now: the page's choice at
// this moment (web/language.js), German when it names none.  Asked once
// per start, so that a switch takes effect at the next start only.
const Texts& page_texts_at_start();

// Whether the page's switch "Fixed source" (web/language.js) is on for a
// dialogue that starts now; asked once per start, like the language.
bool page_fixed_source_at_start();

}  // namespace knifeedge
