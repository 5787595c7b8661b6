#pragma once
// The profile's start-up and log-in flow; its steps come with the profile screens.
#include "platform/engine/Component.h"

namespace Pellum {
class PellumSolution : public tolvan::Component {};
}  // namespace Pellum
