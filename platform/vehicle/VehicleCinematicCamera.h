#pragma once
// A scene point for the vehicle camera's cinematic view, slowly circling the car. It only
// exists in trailer mode: otherwise it removes itself when it wakes.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {

class SceneObject;

class VehicleCinematicCamera : public Component {
public:
    float radius = 9;
    float height = 2.5f;
    float degreesPerSecond = 12;

    void Awake() override;
    // Moves the point around the car; the vehicle camera calls it while it shows this view.
    void Follow(const SceneObject& car, float dt);

private:
    float angle_ = 0;
};

}  // namespace tolvan
