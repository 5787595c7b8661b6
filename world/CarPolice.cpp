/*
 * Drives a traffic car by asking a navigation agent on a child object which way to go. Start finds
 * the drive and a target and builds the agent; Update then places the agent, renews its
 * destination and passes its desired velocity on as steering.
 */
#include "world/CarPolice.h"

#include <algorithm>

#include "platform/engine/World.h"
#include "platform/physics/NavMeshAgent.h"
#include "platform/traffic/TrafficDrive.h"
#include "platform/vehicle/VehicleController.h"

using namespace tolvan;

// A sideways part of 0.4 steers 0.4, while -3 is held at -1.
float CarPolice::SteeringFor(Vec3 localDesiredVelocity) { return std::clamp(localDesiredVelocity.x, -1.0f, 1.0f); }

void CarPolice::Start() {
    carController = GetComponent<TrafficDrive>();
    if (!Target)
        if (auto* car = FindObjectOfType<VehicleController>()) Target = Ref<SceneObject>(&car->gameObject());
    if (carController) carController->topSpeed = maxTopSpeed;
    SceneObject& holder = gameObject().CreateChild("NavmeshAgent");
    holder.transform().SetLocalPosition({0, 0, 0});
    auto& a = holder.AddComponent<NavMeshAgent>();
    a.radius = 0.7f;
    a.height = 1;
    a.speed = 1;
    a.obstacleAvoidanceType = ObstacleAvoidanceType::NoObstacleAvoidance;
    agent = a;
}

void CarPolice::Update() {
    if (!agent) return;
    // Set again each frame, so the agent's own movement cannot carry it away from the car.
    agent->transform().SetLocalPosition({0, 0, 2});
    if (Target) agent->SetDestination(Target->transform().position());
    MoveVehicle();
}

void CarPolice::MoveVehicle() {
    if (!carController || !agent) return;
    const Vec3 local = transform().InverseTransformDirection(agent->desiredVelocity());
    carController->Move(SteeringFor(local), 1);
}
