// The language of the screens, from --language or, without it, from the
// environment's KNIFEEDGE_LANGUAGE; German when neither names one.
#pragma once

#include <optional>
#include <string>

#include "texts/texts.h"

namespace knifeedge {

// The set of texts the run shows, or nullptr and a one-line reason that
// names the choices.  `option` is the value of --language, `environment`
// that of KNIFEEDGE_LANGUAGE (nullptr or empty when unset).
const Texts* chosen_texts(const std::optional<std::string>& option, const char* environment, std::string& error);

}  // namespace knifeedge
