#pragma once
// The language of the device the game runs on.
#include <string>

namespace Vrak {

// Lower-case ISO 639 code ("fr", "pt") of the process's message locale, read as the C
// library reads it (LC_ALL, LC_MESSAGES, LANG, then LANGUAGE's first entry unless the
// locale is "C"); empty when no language is named.
std::string SystemLanguageCode();

}  // namespace Vrak
