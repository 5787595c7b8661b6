#pragma once
// Drift scoring on the player's car: points per second of drifting by speed, a multiplier
// that grows with the drift's length, banking after 1.5 s straight, a wall hit halves.
#include "common/Platform.h"
#include "platform/vehicle/VehicleController.h"

namespace Vrak {

class Statistics;

class DriftPointController : public Component, public DriftReceiver {
public:
    Ref<Statistics> stats;
    Ref<VehicleController> controller;
    bool drifting = false;  // written every physics step by the car
    float driftSuccessTime = 1.5f;  // seconds without drifting that bank the drift
    float multiplyRate = 3;  // seconds, the step of the multiplier schedule
    int driftMultiplier = 1;
    float SpeedMultiplier = 0;  // 0, 1, 1.25 or 1.5 by speed
    float lastMultiply = 0;
    float totalDriftPoints = 0;
    float currentDriftPoints = 0;  // before the multiplier
    float currentDriftTime = 0;
    float bestDrift = 0;
    float longestDrift = 0;
    float driftSuccessCounter = 0;
    bool countedLastDrift = false;
    bool countedFinalDrift = false;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;
    // The collision rule, on the object the car hit.
    void CollidedWith(SceneObject& other);
    void SetDrifting(bool value) override { drifting = value; }

    void SuccessfulDrift();
    void FailedDrift();
    void CountDriftMultiplier();

private:
    Routine CheckSpeed();
};

}  // namespace Vrak
