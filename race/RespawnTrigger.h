#pragma once
// A trigger volume that moves a player-driven car entering it to a fixed point.
#include "common/Platform.h"

namespace Vrak {

class RespawnTrigger : public Component {
public:
    Vec3 SpawnPosition{0, 0, 0};

    void OnTriggerEnter(Collider& other) override;
    // What an entering collider's object does to the volume.
    void EnteredTrigger(SceneObject& other);
};

}  // namespace Vrak
