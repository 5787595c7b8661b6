#pragma once
// The computer driver of an opponent car: wanted speed from the bend ahead, throttle and
// brake toward it, steering at the progress marker, brake zones, nitrous, stuck recovery.
#include "common/Platform.h"
#include "common/RaceEnums.h"

namespace Vrak {

class Statistics;
class Car_Controller;

class OpponentControl : public Component {
public:
    using AiDifficulty = Vrak::AiDifficulty;

    float RandomRPM = 0;
    bool UseRPMatCountdown = false;
    AiDifficulty difficulty = AiDifficulty::Medium;
    Ref<Statistics> stats;
    Ref<Car_Controller> car_controller;
    float accelerationSensitivity = 1;
    float accelerationWander = 0.1f;
    float brakeSensitivity = 1;
    float steerSensitivity = 0.01f;  // steer per degree
    float cautionSpeed = 0.3f;
    float nitroProbability = 0.5f;
    float cautionAngle = 45;  // degrees
    float cautionAmount = 30;
    float respawnTime = 6;  // seconds stuck before the car is lifted
    Ref<SceneObject> target;
    Vec3 offsetTargetPos{0, 0, 0};
    Vec3 steerVector{0, 0, 0};
    float newSteer = 0;
    float randomValue = 0;  // sideways offset of the steering point, metres
    float requiredSpeed = 0;
    float aproachingAngle = 0;
    float spinningAngle = 0;
    float cautionRequired = 0;
    float throttleSensitvity = 0;
    float throttle = 0;
    float targetAngle = 0;
    float stuckTimer = 0;
    float reverseTimer = 0;
    float topSpeed = 0;
    float currentSpeed = 0;
    float brakeSpeed = 50;
    bool reverse = false;
    bool brakezone = false;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    // The trigger rules, on the object of the trigger's collider.
    void EnteredTrigger(SceneObject& other);
    void InsideTrigger(SceneObject& other);
    void LeftTrigger(SceneObject& other);

    void SetDifficulty(AiDifficulty value);
    void FeedInput(float motor, float brake, float steer);
    Routine Reverse();
    void RespawnRacer();
    Routine UseNitro(float time);

private:
    void Navigate();
    void CheckStuck();
    void CaptureCarTemplate();
    float AngularSpeed() const;  // radians per second, of the car's rigid body
    // The car's values before any preset, so presets never compound.
    bool haveTemplate_ = false;
    float templateTopSpeed_ = 0;
    float templateEngineTorque_ = 0;
};

}  // namespace Vrak
