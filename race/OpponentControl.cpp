/*
 * Drives an opponent car from the physics step. FixedUpdate copies the car's speed and limit,
 * Navigate turns the progress marker into a signed throttle and a steering value, and FeedInput
 * splits these into the controller's separate inputs. CheckStuck then watches for a car that is
 * hardly moving and starts a timed reverse, later a lift. Triggers work beside this loop: a brake
 * zone replaces the top speed Navigate starts from, and a nitrous trigger may start a timed boost.
 */
#include "race/OpponentControl.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "race/Brakezone.h"
#include "race/Car_Controller.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace Vrak {

void OpponentControl::Awake() {
    stats = GetComponent<Statistics>();
    car_controller = GetComponent<Car_Controller>();
    randomValue = Rand::Range(-0.5f, 0.5f);
    CaptureCarTemplate();
}

void OpponentControl::Start() {
    SetDifficulty(difficulty);
    RandomRPM = Rand::Range(0.3f, 1.0f);
    UseRPMatCountdown = Rand::Range(0, 3) == 1;
}

// Latches on the first call that has a controller, so it must run before a preset writes to the
// car. With a template top speed of 100, Hard gives 160 on each call, not 256 on the second.
void OpponentControl::CaptureCarTemplate() {
    if (haveTemplate_ || !car_controller) return;
    templateTopSpeed_ = car_controller->topSpeed;
    templateEngineTorque_ = car_controller->engineTorque;
    haveTemplate_ = true;
}

void OpponentControl::SetDifficulty(AiDifficulty value) {
    difficulty = value;
    if (!car_controller) car_controller = GetComponent<Car_Controller>();
    CaptureCarTemplate();
    Car_Controller* car = car_controller.get();
    // Speed and torque scale the template's values: the race set-up and the opponent's own
    // first frame both apply the preset, and the second call must not compound the first.
    auto scale = [&](float speedFactor, float torqueFactor) {
        if (!car) return;
        car->topSpeed = templateTopSpeed_ * speedFactor;
        car->engineTorque = templateEngineTorque_ * torqueFactor;
    };
    switch (value) {
        case AiDifficulty::Easy:
            accelerationSensitivity = 0.6f;
            brakeSensitivity = 0.7f;
            accelerationWander = Rand::Range(0.25f, 0.3f);
            nitroProbability = Rand::Range(0.0f, 0.25f);
            cautionAngle = 45;
            cautionSpeed = 0.3f;
            if (car) {
                car->steerHelper = 0.9f;
                car->traction = 0.5f;
                car->maxSteerAngle = 40;
                car->brakeTorque = 25000;
            }
            scale(1, 1);
            break;
        case AiDifficulty::Medium:
            accelerationSensitivity = 0.9f;
            brakeSensitivity = 1;
            accelerationWander = Rand::Range(0.1f, 0.2f);
            nitroProbability = Rand::Range(0.8f, 1.0f);
            cautionAngle = 35;
            cautionSpeed = 0.25f;
            if (car) {
                car->steerHelper = 0.95f;
                car->traction = 0.8f;
                car->maxSteerAngle = 50;
                car->brakeTorque = 100000;
            }
            scale(1.25f, 1.25f);
            break;
        case AiDifficulty::Hard:
            accelerationSensitivity = 1;
            brakeSensitivity = 1;
            accelerationWander = 0;
            nitroProbability = 1;
            cautionAngle = 30;
            cautionSpeed = 0.25f;
            if (car) {
                car->steerHelper = 1;
                car->traction = 1;
                car->maxSteerAngle = 50;
                car->brakeTorque = 300000;
                car->_propulsion = Car_Controller::Propulsion::AWD;
            }
            scale(1.6f, 3);
            break;
    }
}

void OpponentControl::FixedUpdate() {
    if (!stats) return;
    if (Car_Controller* car = car_controller.get()) {
        currentSpeed = car->currentSpeed;
        // Inside a brake zone the bend slowdown in Navigate starts from the zone's speed instead
        // of the car's limit.
        topSpeed = brakezone ? brakeSpeed : car->topSpeed;
    }
    Navigate();
    CheckStuck();
}

float OpponentControl::AngularSpeed() const {
    Rigidbody* body = GetComponent<Rigidbody>();
    return body ? Magnitude(body->angularVelocity()) : 0.0f;
}

void OpponentControl::Navigate() {
    target = stats->target;
    requiredSpeed = topSpeed;
    SceneObject* marker = target.get();
    if (!marker) return;
    const Transform& car = transform();
    const Transform& mark = marker->transform();

    aproachingAngle = Angle(mark.forward(), car.forward());
    // Puts spin on the same scale as the bend angle: with a cautionAmount of 30, 1 radian per
    // second counts like a 30 degree bend.
    spinningAngle = AngularSpeed() * cautionAmount;
    // The worse of bend and spin decides. With cautionAngle 45 and cautionSpeed 0.3, an angle of
    // 22.5 gives 0.5, so a top speed of 100 becomes a wanted 65.
    cautionRequired = InverseLerp(0, cautionAngle, std::max(spinningAngle, aproachingAngle));
    requiredSpeed = Lerp(topSpeed, topSpeed * cautionSpeed, cautionRequired);
    offsetTargetPos = mark.position() + mark.right() * randomValue;
    throttleSensitvity = requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
    // Positive means gas, negative means brake. The wander factor shrinks both, so at 0.25 neither
    // goes beyond 0.75.
    throttle = Clamp((requiredSpeed - currentSpeed) * throttleSensitvity, -1, 1) * (1 - accelerationWander);
    steerVector = car.InverseTransformPoint(offsetTargetPos);
    // In the car's frame x is sideways and z is ahead, so a marker straight on gives zero. At 0.01
    // steer per degree, 30 degrees off steers 0.3.
    targetAngle = std::atan2(steerVector.x, steerVector.z) * 57.29578f;
    newSteer = Clamp(targetAngle * steerSensitivity, -1, 1) * (currentSpeed >= 0 ? 1.0f : -1.0f);

    RaceManager* race = RaceManager::instance.get();
    if (race && !race->raceStarted && race->_raceType != RaceType::TimeTrial) {
        if (UseRPMatCountdown) {
            throttle = std::fmod(Time::time() * RandomRPM, 1.3f);
            if (Car_Controller* c = car_controller.get())
                if (AudioSource* engine = c->engineAudioSource.get()) engine->pitch = throttle;
        }
        // Leaving before FeedInput keeps the throttle off the car's inputs until the race starts;
        // time trials do not wait.
        return;
    }
    FeedInput(throttle, throttle, newSteer);
}

// Navigate passes one throttle as both motor and brake: 0.6 gives gas 0.6 and no brake, -0.4 gives
// brake 0.4 and no gas. While reverse is set both are ignored and the steering is mirrored.
void OpponentControl::FeedInput(float motor, float brake, float steer) {
    Car_Controller* car = car_controller.get();
    if (!car) return;
    if (reverse) {
        car->motorInput = 0;
        car->brakeInput = 1;
        car->handbrakeInput = 0;
        car->steerInput = -steer;
    } else {
        car->motorInput = Clamp(motor, 0, 1);
        car->brakeInput = -Clamp(brake, -1, 0);
        car->handbrakeInput = 0;
        car->steerInput = steer;
    }
}

void OpponentControl::CheckStuck() {
    RaceManager* race = RaceManager::instance.get();
    if (!race || !race->raceStarted || stats->finishedRace) return;
    if (currentSpeed <= 5) {
        // Slow time adds up until one step above speed 5 clears it. With the default respawnTime,
        // reversing starts at 3 seconds and the lift comes at 6.
        stuckTimer += Time::fixedDeltaTime();
        if (stuckTimer >= 3 && !reverse) StartCoroutine(Reverse());
    } else {
        stuckTimer = 0;
    }
    if (stuckTimer >= respawnTime) RespawnRacer();
}

Routine OpponentControl::Reverse() {
    reverse = true;
    while (reverse) {
        if (reverseTimer < 3) {
            reverseTimer += Time::deltaTime();
        } else {
            reverse = false;
            // Cleared so that the next reverse gets its full three seconds too.
            reverseTimer = 0;
            co_return;
        }
        co_await NextFrame();
    }
}

void OpponentControl::RespawnRacer() {
    stuckTimer = 0;
    Transform& t = transform();
    // Keeps the heading but drops pitch and roll, so an overturned car comes down upright.
    t.SetRotation(Euler(0, t.eulerAngles().y, 0));
    t.SetPosition(t.position() + Vec3{0, 2, 0});
}

void OpponentControl::OnTriggerEnter(Collider& other) { EnteredTrigger(other.gameObject()); }
void OpponentControl::OnTriggerStay(Collider& other) { InsideTrigger(other.gameObject()); }
void OpponentControl::OnTriggerExit(Collider& other) { LeftTrigger(other.gameObject()); }

void OpponentControl::EnteredTrigger(SceneObject& other) {
    if (!other.CompareTag("NitroTrigger")) return;
    if (Rand::Value() <= nitroProbability) StartCoroutine(UseNitro(5));
}

void OpponentControl::InsideTrigger(SceneObject& other) {
    if (Brakezone* zone = other.GetComponent<Brakezone>()) {
        // Set on every stay event, so when two zones overlap, leaving one clears the flag only
        // until the other reports again.
        brakezone = true;
        brakeSpeed = zone->targetSpeed;
    }
}

void OpponentControl::LeftTrigger(SceneObject& other) {
    if (other.GetComponent<Brakezone>()) brakezone = false;
}

Routine OpponentControl::UseNitro(float time) {
    // A trigger met during a boost is ignored, so boosts neither stack nor extend.
    if (!enabled() || !car_controller || car_controller->usingNitro) co_return;
    car_controller->usingNitro = true;
    co_await Wait(time);
    if (Car_Controller* car = car_controller.get()) car->usingNitro = false;
}

}  // namespace Vrak
