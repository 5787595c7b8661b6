#pragma once
// One wheel of a vehicle controller: its wheel collider and the model drawn for it. The
// model follows the collider's pose every frame, tilted by the camber.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/WheelCollider.h"

namespace tolvan {

class VehicleWheel : public Component {
public:
    Ref<WheelCollider> wheelCollider;
    Ref<SceneObject> wheelModel;
    float camber = 0;  // degrees; negative tops the wheel inwards
    bool leftSide = false;

    void Awake() override;
    void LateUpdate() override;

    WheelCollider* collider() const { return wheelCollider.get(); }
    // The model's pose from the collider, camber applied.
    void UpdateModel();
};

}  // namespace tolvan
