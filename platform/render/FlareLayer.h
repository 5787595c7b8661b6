#pragma once
// Marks a camera that draws lens flares.
#include "platform/engine/Component.h"

namespace tolvan {

class FlareLayer : public Component {};

}  // namespace tolvan
