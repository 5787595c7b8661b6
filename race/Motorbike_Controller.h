#pragma once
// The race framework's own motorbike: rear-wheel drive, front steering, a chassis that leans
// while the body itself never rolls, a slipstream push behind other racers, nitrous and
// crash sounds.
#include <array>
#include <memory>
#include <vector>

#include "common/Platform.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace Vrak {

class Wheels;

class Motorbike_Controller : public Component {
public:
    enum class SpeedUnit { MPH = 0, KPH = 1 };

    SpeedUnit _speedUnit = SpeedUnit::MPH;
    Ref<SceneObject> frontWheelTransform, rearWheelTransform;
    std::vector<Ref<SceneObject>> wheeltransformList;
    Ref<WheelCollider> frontWheelCollider, rearWheelCollider;
    std::vector<Ref<WheelCollider>> wheelcolliderList;
    std::vector<Ref<Wheels>> wheelsComponent;
    float forwardSlipLimit = 0.4f;
    float sidewaySlipLimit = 0.35f;
    float engineTorque = 1000;
    float brakeTorque = 1000;
    float maxSteerAngle = 30;  // degrees
    float topSpeed = 150;
    float boost = 2000;
    float currentSpeed = 0;  // a whole number
    float currentSteerAngle = 0;
    float brakeForce = 8000;
    int numberOfGears = 6;
    int currentGear = 0;
    std::vector<float> gearSpeeds;  // upshift speeds
    Ref<Rigidbody> rigid;
    Vec3 centerOfMass{0, 0, 0};
    float downforce = 100;
    float leanAmount = 60;
    float maxLeanAngle = 40;  // degrees
    float leanDamping = 2.5f;
    float steerHelper = 0.5f;
    float traction = 0.5f;
    float lean = 0;  // the chassis lean, degrees
    Ref<AudioSource> engineAudioSource;
    Ref<AudioSource> nitroAudioSource;
    std::shared_ptr<AudioClip> engineSound;
    std::shared_ptr<AudioClip> nitroSound;
    std::vector<std::shared_ptr<AudioClip>> crashSounds;
    bool controllable = false;  // inputs take effect only while set
    bool reversing = false;
    bool enableSlipstream = false;
    bool enableNitro = false;
    bool usingNitro = false;
    Ref<SceneObject> chassis;  // the visible body that leans
    Ref<SceneObject> handlebars;
    Ref<SceneObject> brakelightGroup;
    float speedLimit = 0;
    Vec3 velocityDir{0, 0, 0};  // the body's velocity in the bike's frame
    float currentRotation = 0;  // yaw remembered by the steering helper, degrees
    float topspeedCache = 0;
    float slipstreamRayHeight = 0;
    float slipstreamRayLength = 20;
    float slipstreamStrength = 2.5f;
    float nitroStrength = 5;
    float nitroRegenerationRate = 0.1f;
    float nitroDepletionRate = 0.25f;
    float nitroCapacity = 1;
    float nitroAddedSpeed = 20;
    float nitroTopSpeed = 0;
    Ref<SceneObject> nitroGroup;  // the flame particle systems are its direct children
    float motorInput = 0;
    float brakeInput = 0;
    float steerInput = 0;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void Ride();
    void Slipstream();
    void Nitro();
    void Lean();
    void WheelAlign(float dt);
    void Gears();
    float UnitsPerMetrePerSecond() const { return _speedUnit == SpeedUnit::MPH ? 2.237f : 3.6f; }
    std::array<WheelCollider*, 2> wheels_{};  // front, rear
    bool setUp_ = false;
};

}  // namespace Vrak
