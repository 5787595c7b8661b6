#pragma once
// An energy platform of the laser race: while the player's car drifts inside, its energy
// rises 20 a second; at 100 it is filled for good, lights up, adds 10 s to the clock and
// sends the guide line on. Stopping the drift before that throws the energy away.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/vehicle/VehicleController.h"

class LazerRaceManager;

class PlatformManager : public tolvan::Component {
public:
    tolvan::Ref<LazerRaceManager> Manager;
    int Energy = 0;
    bool Completed = false;
    std::vector<tolvan::Ref<tolvan::SceneObject>> EnergyOn;
    std::vector<tolvan::Ref<tolvan::SceneObject>> EnergyOff;
    tolvan::Ref<tolvan::VehicleController> controller;

    static constexpr float kEnergyPerSecond = 20;

    void OnTriggerEnter(tolvan::Collider& other) override;
    void OnTriggerStay(tolvan::Collider& other) override;
    void OnTriggerExit(tolvan::Collider& other) override;

    // One physics step of the car staying on the platform.
    void Charge(bool drifting, float step);
    // The local player's car the collider belongs to, or null (another player's copy, a prop).
    static tolvan::VehicleController* LocalCarOf(tolvan::Collider& other);

private:
    float carry_ = 0;             // energy below one whole unit, kept for the next step
    float chargedAt_ = -1;        // the physics step last charged: a car of several colliders charges once
    std::vector<const tolvan::Collider*> inside_;  // colliders of the car inside, only compared
};
