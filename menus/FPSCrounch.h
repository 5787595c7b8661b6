#pragma once
// Crouching: while left Control is held the character's capsule eases down to the crouch
// height, and back up once it is let go.
#include "common/Platform.h"
#include "platform/physics/CharacterController.h"

namespace Vrak {

class FPSCrounch : public Component {
public:
    float CharacterHeight = 0;
    float CharacterCrounchHeight = 0;
    Ref<CharacterController> Character;

    void Start() override;
    void Update() override;
};

}  // namespace Vrak
