#pragma once
// The race framework's own four-wheel car, driven by the opponent driver, the player input
// layer, the replay and the ghost through its public inputs. Every physics step turns the
// inputs into wheel torques, steering and extra forces. Wheel order everywhere: front left,
// front right, rear left, rear right.
#include <array>
#include <memory>
#include <vector>

#include "common/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

class AIcarDamage;

namespace Vrak {

class Wheels;

class Car_Controller : public Component {
public:
    enum class Propulsion { RWD = 0, AWD = 1 };
    enum class SpeedUnit { MPH = 0, KPH = 1 };

    Propulsion _propulsion = Propulsion::RWD;
    SpeedUnit _speedUnit = SpeedUnit::MPH;  // unit of every speed of the car
    Ref<SceneObject> FL_Wheel, FR_Wheel, RL_Wheel, RR_Wheel;  // the visible wheels
    std::vector<Ref<SceneObject>> wheeltransformList;
    Ref<WheelCollider> FL_WheelCollider, FR_WheelCollider, RL_WheelCollider, RR_WheelCollider;
    std::vector<Ref<WheelCollider>> wheelcolliderList;
    std::vector<Ref<Wheels>> wheelsComponent;
    float engineTorque = 800;      // per driven wheel at full throttle
    float brakeTorque = 2000;      // per braked wheel at full brake
    float handbrakeTourque = 6000;  // rear wheels at full handbrake
    float maxSteerAngle = 30;      // degrees
    float topSpeed = 150;          // raised while nitrous burns
    float boost = 100;             // forward force below the ceiling under throttle
    float currentSpeed = 0;        // a whole number
    float maxReverseSpeed = 75;
    float currentSteerAngle = 0;
    float brakeForce = 15000;
    int numberOfGears = 6;
    int currentGear = 0;
    std::vector<float> gearSpeeds;  // upshift speeds
    Ref<Rigidbody> rigid;
    Vec3 centerOfMass{0, 0, 0};
    Ref<SceneObject> COM;  // optional marker of the centre of mass
    float antiRollAmount = 8000;
    float downforce = 50;
    float steerHelper = 0.8f;
    float traction = 0.5f;
    float forwardSlipLimit = 0.4f;
    float sidewaySlipLimit = 0.35f;
    Ref<AudioSource> engineAudioSource;
    Ref<AudioSource> nitroAudioSource;
    std::shared_ptr<AudioClip> engineSound;
    std::shared_ptr<AudioClip> nitroSound;
    bool controllable = false;  // inputs take effect only while set
    bool reversing = false;
    bool enableNitro = false;
    bool usingNitro = false;  // the driver's nitrous switch
    Ref<SceneObject> brakelightGroup, ReverseLightGroup, HeadLightGroup, HeadLightOff;
    float speedLimit = 0;  // the ceiling in force
    Vec3 velocityDir{0, 0, 0};  // the body's velocity in the car's frame
    float currentRotation = 0;  // yaw remembered by the steering helper, degrees
    float topspeedCache = 0;
    float nitroStrength = 5;  // forward acceleration while nitrous burns
    float nitroRegenerationRate = 0.1f;  // reservoir units per second
    float nitroDepletionRate = 0.25f;
    float nitroCapacity = 1;  // 0 to 1
    float nitroAddedSpeed = 20;
    float nitroTopSpeed = 0;
    float motorInput = 0;      // 0 to 1
    float brakeInput = 0;      // 0 to 1
    float steerInput = 0;      // -1 to 1
    float handbrakeInput = 0;  // 0 to 1
    Ref<AIcarDamage> DamageScript;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void Drive();
    void Brake();
    void SteerHelper();
    void Traction();
    void Nitro();
    void SpeedLimiter();
    void AntiRoll();
    void Gears();
    void RecordTopSpeed();
    float UnitsPerMetrePerSecond() const { return _speedUnit == SpeedUnit::MPH ? 2.237f : 3.6f; }
    bool Driven(int wheel) const { return _propulsion == Propulsion::AWD || wheel >= 2; }
    // The four colliders for the step, null where missing.
    std::array<WheelCollider*, 4> wheels_{};
    float ownTopSpeed_ = 0;  // topSpeed as the car itself last left it
    bool setUp_ = false;
};

}  // namespace Vrak
