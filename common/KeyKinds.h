#pragma once
// The type the game reads each shared key and option as, so a script or a launch option
// that would store one under another type (an int as text) is refused before it plays.
#include <optional>
#include <string_view>

#include "platform/script/Script.h"

namespace Vrak::Keys {

// Nullopt for keys outside the shared and option tables (per-car keys and the like).
std::optional<tolvan::script::ValueKind> KindOf(std::string_view key);

}  // namespace Vrak::Keys
