/*
 * Keeps one pending drift and banks it into the totals. Update adds points while the car drifts,
 * at a rate set by SpeedMultiplier, which the CheckSpeed coroutine refreshes once a second. When
 * drifting stops or the car goes the wrong way, a timer runs until SuccessfulDrift banks the
 * points; a wall hit goes to FailedDrift, which cuts them but leaves them pending.
 */
#include "race/DriftPointController.h"

#include <cmath>

#include "platform/physics/Collision.h"
#include "race/SoundManager.h"
#include "race/Statistics.h"

namespace Vrak {

void DriftPointController::Start() {
    controller = GetComponent<VehicleController>();
    stats = GetComponent<Statistics>();
    countedLastDrift = true;
    driftMultiplier = 1;
    lastMultiply = multiplyRate;
    StartCoroutine(CheckSpeed());
}

Routine DriftPointController::CheckSpeed() {
    for (;;) {
        co_await Wait(1.0f);
        // A car without the vehicle controller (the framework motorbike) reads as standing.
        float s = controller ? controller->speed : 0.0f;
        if (s < 80) SpeedMultiplier = 0;
        else if (s < 200) SpeedMultiplier = 1;
        else if (s < 300) SpeedMultiplier = 1.25f;
        else SpeedMultiplier = 1.5f;
    }
}

void DriftPointController::Update() {
    const float dt = Time::deltaTime();
    const bool wrongWay = stats && stats->goingWrongway;
    if (!drifting || wrongWay) {
        // Any drifting frame resets the counter, so with the default 1.5 s a 1 s gap continues the
        // same drift. The flag stops a second banking.
        if (driftSuccessCounter >= driftSuccessTime) {
            if (countedLastDrift) return;
            countedLastDrift = true;
            SuccessfulDrift();
        } else {
            driftSuccessCounter += dt;
        }
    } else {
        countedLastDrift = false;
        // At a multiplier of 1.25 this adds 625 points per second.
        currentDriftPoints += dt * std::trunc(SpeedMultiplier * 500);
        currentDriftTime += dt;
        driftSuccessCounter = 0;
        CountDriftMultiplier();
        if (SpeedMultiplier > 0 && SoundManager::instance) SoundManager::instance->Play2ndClip(0);
    }
    // Finishing banks a pending drift without waiting for the timer, and only once.
    if (stats && stats->finishedRace && currentDriftPoints > 0 && !countedFinalDrift) {
        countedFinalDrift = true;
        SuccessfulDrift();
    }
}

// Each step takes longer than the last: with a rate of 3, the multiplier reaches 2 past 3 s, 3
// past 6 s and 4 past 12 s.
void DriftPointController::CountDriftMultiplier() {
    if (currentDriftTime > lastMultiply) {
        const int m = driftMultiplier;
        driftMultiplier = m + 1;
        lastMultiply += multiplyRate * m;
        if (SoundManager::instance) SoundManager::instance->PlayClip(2);
    }
}

void DriftPointController::SuccessfulDrift() {
    if (currentDriftPoints <= 0) return;
    if (currentDriftTime > longestDrift) longestDrift = currentDriftTime;
    // The best drift is kept with its multiplier, so it is compared with its multiplier too.
    const float scored = currentDriftPoints * driftMultiplier;
    if (scored > bestDrift) bestDrift = scored;
    // Fractions are dropped before multiplying: 1000.7 points at 3 add 3000.
    totalDriftPoints += std::trunc(currentDriftPoints) * driftMultiplier;
    currentDriftPoints = 0;
    currentDriftTime = 0;
    driftMultiplier = 1;
    lastMultiply = multiplyRate;
}

// The multiplier is folded in before halving: 1000 points at 3 become 1500 at 1.
void DriftPointController::FailedDrift() {
    if (driftMultiplier > 1 && SoundManager::instance) SoundManager::instance->PlayClip(1);
    currentDriftPoints = currentDriftPoints * driftMultiplier * 0.5f;
    driftMultiplier = 1;
    lastMultiply = multiplyRate;
    currentDriftTime = 0;
}

void DriftPointController::OnCollisionEnter(const Collision& collision) {
    if (SceneObject* other = collision.gameObject.get()) CollidedWith(*other);
}

void DriftPointController::CollidedWith(SceneObject& other) {
    if (other.CompareTag("Wall")) FailedDrift();
}

}  // namespace Vrak
