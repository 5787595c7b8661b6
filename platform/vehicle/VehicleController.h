#pragma once
// The platform's drivable car: an engine with a torque curve and a rev limiter, gears
// with a shift delay, clutch and neutral, brakes, handbrake, steering with its
// speed-dependent limit, turbo, nitrous, exhaust flames and engine sound, on a rigid
// body and four wheel colliders. The game sets its inputs and fields and attaches its
// behaviour through `hooks` (or the game-wide `gameHooks`).
#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehicle/VehicleHooks.h"
#include "platform/vehicle/VehicleWheel.h"

namespace tolvan {

// The component named by DriftPoint is told every physics step whether the car drifts.
class DriftReceiver {
public:
    virtual ~DriftReceiver() = default;
    virtual void SetDrifting(bool drifting) = 0;
};

class VehicleController : public Component {
public:
    enum class DriveType { FWD, RWD, AWD };

    static constexpr int kMaxGears = 10;
    static constexpr int kTorqueCurvePoints = 24;

    bool canControl = true;  // the car obeys its inputs only while set
    bool NGear = false;  // neutral: the engine revs while the clutch stays open
    bool AIController = false;
    bool readOwnInputs = false;  // read the keyboard and gamepad axes itself
    float gasInput = 0;
    float brakeInput = 0;
    float handbrakeInput = 0;
    float steerInput = 0;
    float boostInput = 0;
    bool hornInput = false;  // raised in the frame the driver sounds the horn
    // A driving aid's brake and steering, kept apart from the driver's: they act only in
    // the steps where the driver's own input is 0, and the driver's never reads as the aid's.
    float aidBrakeInput = 0;
    float aidSteerInput = 0;
    float speed = 0;  // km/h
    Ref<Component> DriftPoint;  // a DriftReceiver

    // Wheels.
    Ref<VehicleWheel> FrontLeftWheel, FrontRightWheel, RearLeftWheel, RearRightWheel;
    DriveType driveType = DriveType::RWD;

    // Engine and gears.
    float engineTorque = 300;  // N m at the curve's peak
    float minEngineRPM = 800;
    float maxEngineRPM = 7000;
    float maxEngineTorqueAtRPM = 4500;
    bool useRevLimiter = false;
    float maxspeed = 220;  // km/h
    int totalGears = 6;
    float finalRatio = 3.4f;
    float gearShiftingDelay = 0.3f;  // seconds the clutch stays open while shifting
    float gearShiftUpRPM = 0.9f;     // of the maximum revs
    float gearShiftDownRPM = 0.4f;
    float brakeTorque = 2500;  // N m per wheel at full brake
    float handbrakeTorque = 6000;
    float handbrakeRearGrip = 0.45f;  // share of the rear wheels' side grip left under the handbrake
    float downForce = 20;  // N per m/s of speed
    float airDrag = 0.3f;  // N per (m/s) squared
    float maxReverseSpeed = 35;  // km/h

    // Steering and helpers.
    float steerAngle = 38;  // degrees at standstill
    float highspeedsteerAngle = 12;
    float highspeedsteerAngleAtspeed = 120;  // km/h at which the high-speed angle applies
    float steeringSpeed = 6;  // steer input per second the wheels follow
    bool useSteeringHelper = true;
    float steerHelperLinearVelStrength = 0.1f;
    float steerHelperAngularVelStrength = 0.1f;
    bool useTractionHelper = true;
    float tractionHelperStrength = 0.1f;
    bool useTCS = true;  // traction control
    float TCSSlip = 0.3f;  // driven wheel spin that starts it
    float TCSStrength = 0.7f;  // the largest share of torque it takes away

    // Turbo and nitrous.
    bool useTurbo = false;
    float turboBoost = 0;  // psi, 0..30
    float turboTorqueShare = 0.25f;  // extra torque at full boost
    bool useNOS = false;
    float NoS = 100;  // reserve, 0..100
    float NoSConsumption = 25;  // reserve per second while burning
    float NoSRegenerateRate = 10;
    float NoSRegenerateDelay = 2;
    float NoSTorqueShare = 0.6f;

    // Exhaust flames and backfire.
    bool useExhaustFlame = false;
    bool useRevFlames = false;  // flames at the limiter and on turbo blow-off
    int decelerationFlameMode = 0;  // 0 none, 1 sound, 2 flames when quiet, 3 flames every step
    std::vector<Ref<ParticleSystem>> exhaustFlames;
    Ref<AudioSource> backfireSource;

    // Sound.
    Ref<AudioSource> engineSound;
    Ref<AudioSource> nosSound;
    Ref<AudioSource> turboSound;
    Ref<AudioSource> crashSound;
    std::vector<std::shared_ptr<AudioClip>> crashClips;
    std::vector<std::shared_ptr<AudioClip>> turboBlowOffClips;  // by turbo level
    float minEngineSoundPitch = 0.75f;
    float maxEngineSoundPitch = 1.75f;
    float minEngineSoundVolume = 0.1f;
    float maxEngineSoundVolume = 0.9f;

    // Collisions.
    int vibration = 0;  // from "Vibration"
    float minimumCollisionForce = 5;  // m/s of relative speed
    std::string opponentTag = "Opponent";
    float opponentDamageScale = 0.85f;
    float otherDamageScale = 0.1f;
    bool useCollisionParticles = false;
    Ref<ParticleSystem> collisionParticles;

    // Resets.
    float rollResetDelay = 3;  // seconds rolled over before the car is put back
    float fallOutHeight = -16;

    // Body.
    Vec3 centerOfMass{0, -0.1f, 0};  // local; applied to the rigid body at wake-up

    // Levels the garage fitted; they choose backfire and blow-off sounds.
    int engineLevel = 0;
    int turboLevel = 0;

    // State the game reads.
    float engineRPM = 0;
    int currentGear = 0;  // 0 first gear
    int direction = 1;  // 1 forward, -1 reversing
    bool changingGear = false;
    bool cutGas = false;  // the limiter holds the fuel
    bool burningNOS = false;
    bool drifting = false;  // rear wheel sliding sideways, in either direction
    bool isGrounded = false;
    float steerWheelsAngle = 0;  // the angle the front wheels steer now

    VehicleHooks hooks;
    static VehicleHooks gameHooks;  // the game's defaults for hooks a car leaves empty

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    // Garage operations.
    void ReCreateEngineTorqueCurve();
    void InitGears();
    void ReInitSounds();
    void SetSteeringAngle(float angle);  // also scales the high-speed limit
    void SetFrontSuspensionsDampers(float damper);
    void SetRearSuspensionsDampers(float damper);
    void SetFrontSuspensionsSprings(float spring);
    void SetRearSuspensionsSprings(float spring);
    void MoveCenterOfMassDown(float h);
    void ApplyCenterOfMass();

    // Inputs from the game's buttons.
    void PressHorn() { hornRequested_ = true; }
    // How often this car's horn was sounded; the motion sync carries it, so a copy on
    // another device sounds when its owner does.
    int hornPresses() const { return hornPresses_; }
    void ResetCar(ResetCause cause);

    // Reading.
    float torqueAt(float rpm) const;  // N m at full throttle
    float gearRatio(int gear) const;
    float steerLimit() const;
    float tractionCut() const { return tractionCut_; }  // the share of torque traction control takes now
    float NoSNormalized() const { return NoS / 100.0f; }
    // What the brakes and the steering obey: the driver's input, or the aid's where the driver gives none.
    float EffectiveBrake() const { return brakeInput != 0 ? brakeInput : aidBrakeInput; }
    float EffectiveSteer() const { return steerInput != 0 ? steerInput : aidSteerInput; }
    float rpmNormalized() const { return maxEngineRPM > 0 ? engineRPM / maxEngineRPM : 0; }
    std::string_view speedUnitName() const;
    float displaySpeed() const;
    Rigidbody* body() const { return rigid_.get(); }
    std::array<VehicleWheel*, 4> wheels() const;
    // The larger sideways slip of the two rear wheels' ground contacts; 0 off the ground.
    float RearSidewaysSlip() const;

    static void BindMethods(MethodTable<VehicleController>& t) { t.Bind("PressHorn", &VehicleController::PressHorn); }

private:
    Routine Settle();
    void ReadOwnInputs();
    void Engine(float dt, float gas);
    void Gears(float dt, float gas, float brake, float forwardSpeed);
    void WheelForces(float gas, float brake, float handbrake, float steer, float dt);
    void Helpers(float steer);
    void Traction(float dt);
    void Turbo(float dt, float gas);
    void Nitrous(float dt, float gas, float boost);
    void Backfires(float gas);
    void Backfire(BackfireCause cause, bool flames, bool sound);
    void EngineSound(float gas);
    void CheckResets(float dt);
    void TellDriftPoint();
    bool BackfireSuppressed() const;
    bool IsLocalDriver() const;
    template <typename Hook, typename... Args>
    auto Call(Hook VehicleHooks::*slot, Args&&... args);

    Ref<Rigidbody> rigid_;
    float highSpeedShare_ = 0;  // high-speed steer angle over the standstill one, from the model
    float wheelRPM_ = 0;  // driven wheels, mean absolute
    float roadRPM_ = 0;  // what the wheels would turn at the car's speed
    float tractionCut_ = 0;
    std::array<float, kTorqueCurvePoints> torqueCurve_{};
    std::array<float, kMaxGears> gearRatios_{};
    std::array<float, 4> sidewaysStiffness_{1, 1, 1, 1};  // the wheels' own grip, restored after the handbrake
    float gearTimer_ = 0;
    int targetGear_ = 0;
    float cutTimer_ = 0;
    float lastGas_ = 0;
    float nosIdle_ = 0;
    float rollTimer_ = 0;
    bool hornRequested_ = false;
    int hornPresses_ = 0;
    bool wasCutting_ = false;
    bool vibrationLogged_ = false;
    Pose startPose_;
    Component* driftTarget_ = nullptr;  // DriftPoint as last resolved
    DriftReceiver* driftReceiver_ = nullptr;
};

}  // namespace tolvan
