#pragma once
// A minimal car for spawned traffic and the yard's player car: a constant drive torque on
// its motor wheels up to a top speed, its body turned towards a marker (the wheels do not
// steer), an engine sound pitched by speed, and gone on touching a "DestroyTraffic" collider.
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"

namespace tolvan {
class AudioClip;
class AudioSource;
class Rigidbody;
class WheelCollider;
}  // namespace tolvan

struct AxleInfo {
    tolvan::Ref<tolvan::WheelCollider> leftWheel;
    tolvan::Ref<tolvan::WheelCollider> rightWheel;
    bool motor = false;  // a driven axle
};

class SmartCarController : public tolvan::Component {
public:
    std::vector<AxleInfo> axleInfos;
    float maxMotorTorque = 0;
    float TorqueIA = 1;
    tolvan::Ref<tolvan::Rigidbody> rigid;
    tolvan::Ref<tolvan::AudioSource> source;
    std::shared_ptr<tolvan::AudioClip> EngineSound;
    float MaxPitch = 1;
    tolvan::Ref<tolvan::SceneObject> Target;
    float SteerSpeed = 1;
    float Speed = 0;  // km/h, a whole number
    float RPM = 0;
    bool isReversed = false;
    // km/h at which the drive stops pulling: without it a car kept its torque until removed.
    float topSpeed = 60;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const tolvan::Collision& collision) override;

    // A speed in km/h as the read-out shows it: the nearest whole number, a half to the even one.
    static float WholeSpeed(float kmh);
    // The engine sound's pitch and volume for an RPM figure.
    static float PitchFor(float rpm, float maxPitch);
    static float VolumeFor(float rpm);
};
