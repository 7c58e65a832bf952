// The language the page's switch has chosen for the screens.
#pragma once

#include "texts/texts.h"

namespace knifeedge {

// The set of texts for a dialogue that starts now: the page's choice at
// this moment (web/language.js), German when it names none.  Asked once
// per start, so that a switch takes effect at the next start only.
const Texts& page_texts_at_start();

}  // namespace knifeedge
