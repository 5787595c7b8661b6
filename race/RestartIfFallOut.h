#pragma once
// A trigger volume under the track: when a player-driven car enters it, the object with
// the checked tag is moved back to the restart point.
#include <string>

#include "common/Platform.h"

namespace Vrak {

class RestartIfFallOut : public Component {
public:
    std::string TagToCheck = "Player";
    Vec3 respawnPoint{0, 0, 0};

    void OnTriggerEnter(Collider& other) override;
    void EnteredTrigger(SceneObject& other);
};

}  // namespace Vrak
