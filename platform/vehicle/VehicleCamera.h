#pragma once
// The camera that follows the player's vehicle.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {

class SceneObject;

class VehicleCamera : public Component {
public:
    Ref<SceneObject> playerCar;
};

}  // namespace tolvan
