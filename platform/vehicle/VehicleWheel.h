#pragma once
// One wheel of a vehicle controller: its wheel collider and the model drawn for it. The
// model follows the collider's pose every frame, tilted by the camber. Its tyre smoke, when
// it has one, emits only while the tyre slips on the ground.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/WheelCollider.h"

namespace tolvan {

class ParticleSystem;

class VehicleWheel : public Component {
public:
    Ref<WheelCollider> wheelCollider;
    Ref<SceneObject> wheelModel;
    float camber = 0;  // degrees; negative tops the wheel inwards
    bool leftSide = false;
    bool frontWheel = false;
    Ref<ParticleSystem> wheelSmoke;

    // Past these the tyre smokes: a slide (radians of slip angle) or a spin or lock (slip ratio).
    static constexpr float kSmokeSidewaysSlip = 0.2f;
    static constexpr float kSmokeForwardSlip = 0.5f;

    void Awake() override;
    void LateUpdate() override;

    WheelCollider* collider() const { return wheelCollider.get(); }
    // The model's pose from the collider, camber applied.
    void UpdateModel();
    // Whether the tyre slips past the smoke thresholds now; false off the ground.
    bool Slipping() const;
};

}  // namespace tolvan
