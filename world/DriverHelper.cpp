/*
 * Turns the racer's next marker into brake and steering suggestions for the car. Start reads the
 * help level and removes the component when no aid is wanted. Each physics step FixedUpdate clears
 * the last suggestions and picks a top speed, NavigateAI derives throttle and steering from the
 * marker, and FeedInput writes them to the car. The speeds pass through member fields, so they
 * must be set before NavigateAI runs.
 */
#include "world/DriverHelper.h"

#include <algorithm>
#include <cmath>

#include "online/FreeRoamManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleController.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

using namespace tolvan;

void DriverHelper::Start() {
    HelpIntensity = Settings::GetInt("HelpValue", 0);
    if (HelpIntensity == 0 || FindObjectOfType<FreeRoamManager>()) {
        Destroy(*this);
        // Gone in free roam too: the steering helpers keep the car's own strength there.
        return;
    }
    stats = GetComponent<Vrak::Statistics>();
    rcc_controller = GetComponent<VehicleController>();
    VehicleController* car = rcc_controller.get();
    if (!car) return;
    if (HelpIntensity == 1) {
        car->steerHelperLinearVelStrength += 0.1f;
        car->steerHelperAngularVelStrength += 0.1f;
        brakeSensitivity = 0.6f;
    } else if (HelpIntensity >= 2) {
        car->steerHelperLinearVelStrength += 0.15f;
        car->steerHelperAngularVelStrength += 0.15f;
        brakeSensitivity = 1;
    }
}

void DriverHelper::FixedUpdate() {
    const Vrak::Statistics* s = stats.get();
    VehicleController* car = rcc_controller.get();
    if (!s || !car) return;
    // The aid's inputs hold for one step; a step it sits out leaves the driver alone.
    car->aidBrakeInput = 0;
    car->aidSteerInput = 0;
    currentSpeed = car->speed;
    topSpeed = brakezone || s->knockedOut ? brakeSpeed : car->maxspeed;
    NavigateAI();
}

void DriverHelper::NavigateAI() {
    VehicleController* car = rcc_controller.get();
    const Vrak::Statistics* s = stats.get();
    if (!car || !s || !car->canControl) return;
    target = s->target;
    const SceneObject* marker = target.get();
    if (!marker) return;
    const Transform& me = transform();
    const Transform& aim = marker->transform();
    aproachingAngle = Angle(aim.forward(), me.forward());
    const Rigidbody* body = car->body();
    spinningAngle = body ? Magnitude(body->angularVelocity()) * cautionAmount : 0;
    // The larger of the two angles sets the caution. Without spin, an approach angle of 22.5
    // against a cautionAngle of 45 gives 0.5, so a topSpeed of 200 drops to 130, halfway to its 30
    // percent.
    cautionRequired = InverseLerp(0, cautionAngle, std::max(spinningAngle, aproachingAngle));
    requiredSpeed = Lerp(topSpeed, topSpeed * cautionSpeed, cautionRequired);
    const float t = Time::time();
    // Noise between 0 and 1 becomes a sideways shift between -3 and 3 at the default distance.
    const float offset = aiState == AiState::FollowingPath
                             ? maxWanderDistance * (2 * PerlinNoise(t * wanderRate, randomValue) - 1)
                             : avoidOffset;
    offsetTargetPos = aim.position() + aim.right() * offset;
    throttleSensitvity = requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
    // Negative means too fast: 0.5 over at sensitivity 0.6 gives -0.3, which the noise then scales
    // by 0.9 to 1.
    throttle = std::clamp((requiredSpeed - currentSpeed) * throttleSensitvity, -1.0f, 1.0f) *
               (1 - accelerationWander + PerlinNoise(t * accelerationFluctationRate, randomValue) * accelerationWander);
    steerVector = me.InverseTransformPoint(offsetTargetPos);
    targetAngle = std::atan2(steerVector.x, steerVector.z) * kRad2Deg;
    // At 0.01 per degree a point 30 degrees to the right steers 0.3, and 100 degrees or more gives
    // full lock. The sign flips while rolling backwards, when the same lock swings the car the
    // other way.
    newSteer = std::clamp(targetAngle * steerSensitivity, -1.0f, 1.0f) * (currentSpeed < 0 ? -1.0f : 1.0f);
    const Vrak::RaceManager* race = Vrak::RaceManager::instance.get();
    if (race && (race->raceStarted || race->_raceType == Vrak::RaceType::TimeTrial)) FeedInput(newSteer, throttle, newSteer);
}

void DriverHelper::FeedInput(float, float brake, float steer) {
    // Just the negative half of the throttle becomes brake: -0.3 gives 0.3 and a positive value
    // gives 0.
    const float aidBrake = reverse ? 1.0f : -std::clamp(brake, -1.0f, 0.0f);
    VehicleController* car = rcc_controller.get();
    if (!car || HelpIntensity <= 0) return;
    // The driver's own input wins; the aid fills only what he leaves at exactly 0.
    if (car->brakeInput == 0) car->aidBrakeInput = aidBrake;
    if (HelpIntensity > 1 && car->steerInput == 0) car->aidSteerInput = reverse ? -steer : steer;
}
