#pragma once
// The engine layer as the game's code sees it: game namespaces use the platform's
// names unqualified.
#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/store/SettingsStore.h"

namespace Vrak {
using namespace tolvan;
}  // namespace Vrak
