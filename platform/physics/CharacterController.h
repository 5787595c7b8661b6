#pragma once
// A walking character's capsule: its size as the game sets it. It holds the shape only;
// the characters that use it move themselves.
#include "platform/core/math.h"
#include "platform/engine/Component.h"

namespace tolvan {

class CharacterController : public Component {
public:
    float height = 2;
    float radius = 0.5f;
    Vec3 center{0, 0, 0};
};

}  // namespace tolvan
