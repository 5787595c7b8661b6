#pragma once
// A police car: steers along the navigation mesh towards the chased car at full throttle,
// through the traffic simulation's drive. Its agent, 2 m ahead, only answers the way.
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace tolvan {
class NavMeshAgent;
class TrafficDrive;
}  // namespace tolvan

class CarPolice : public tolvan::Component {
public:
    tolvan::Ref<tolvan::SceneObject> Target;
    float maxTopSpeed = 90;  // km/h
    tolvan::Ref<tolvan::TrafficDrive> carController;
    tolvan::Ref<tolvan::NavMeshAgent> agent;

    void Start() override;
    void Update() override;
    void MoveVehicle();

    // The steering for a desired velocity given in the car's own frame: its sideways part, clamped.
    static float SteeringFor(tolvan::Vec3 localDesiredVelocity);
};
