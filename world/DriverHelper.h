#pragma once
// The driving aid: every physics step it works out what a simple computer driver would do
// towards the racer's next marker, and brakes (level 1) and also steers (level 2) for the
// player in the steps where the player gives no brake or steering of his own.
#include "platform/core/math.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {
class VehicleController;
}
namespace Vrak {
class Statistics;
}

class DriverHelper : public tolvan::Component {
public:
    enum class AiState { FollowingPath, Overtaking };

    int HelpIntensity = 0;
    tolvan::Ref<Vrak::Statistics> stats;
    tolvan::Ref<tolvan::VehicleController> rcc_controller;
    float accelerationSensitivity = 1;
    float brakeSensitivity = 0.65f;
    float accelerationWander = 0.1f;
    float accelerationFluctationRate = 0.5f;
    float steerSensitivity = 0.01f;
    float maxWanderDistance = 3;
    float wanderRate = 0.1f;
    float cautionAngle = 45;
    float cautionAmount = 30;
    float cautionSpeed = 0.3f;
    float brakeSpeed = 50;
    AiState aiState = AiState::FollowingPath;
    float avoidOffset = 0;
    float randomValue = 0;
    bool reverse = false;
    bool brakezone = false;

    // Working values kept between steps.
    tolvan::Ref<tolvan::SceneObject> target;
    float topSpeed = 0, currentSpeed = 0, requiredSpeed = 0, aproachingAngle = 0, spinningAngle = 0, cautionRequired = 0;
    tolvan::Vec3 offsetTargetPos{0, 0, 0};
    float throttleSensitvity = 0, throttle = 0;
    tolvan::Vec3 steerVector{0, 0, 0};
    float targetAngle = 0, newSteer = 0;

    void Start() override;
    void FixedUpdate() override;

    void NavigateAI();
    void FeedInput(float motor, float brake, float steer);
};
