/*
 * Drives a simple car from its measured speed. Each Update reads the body's velocity, derives the
 * speed, sets wheel torque, turns the body towards the target and then updates the reverse flag
 * and engine sound. The speed comes first because torque, RPM, pitch and volume all follow from
 * it.
 */
#include "world/SmartCarController.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

using namespace tolvan;

float SmartCarController::WholeSpeed(float kmh) {
    // std::nearbyint rounds in the default mode: to nearest, ties to even.
    return static_cast<float>(std::nearbyint(static_cast<double>(kmh)));
}

// The inner max keeps the upper bound from dropping below 0.5, since std::clamp is undefined when
// its bounds are reversed.
float SmartCarController::PitchFor(float rpm, float maxPitch) { return std::clamp(rpm, 0.5f, std::max(0.5f, maxPitch)); }

float SmartCarController::VolumeFor(float rpm) { return std::clamp(rpm, 0.5f, 1.0f); }

void SmartCarController::Start() {
    if (!rigid) rigid = GetComponent<Rigidbody>();
    if (!source) source = GetComponent<AudioSource>();
    if (source) {
        source->loop = true;
        source->playOnAwake = true;
        source->clip = EngineSound;
        source->Play();
    }
}

void SmartCarController::Update() {
    const Vec3 velocity = rigid ? rigid->velocity() : Vec3(0);
    Speed = WholeSpeed(glm::length(velocity) * 3.6f);
    // The rounded speed is compared: with topSpeed 60, 59.4 km/h counts as 59 and still pulls,
    // while 59.6 counts as 60 and gets zero torque.
    const float torque = Speed < topSpeed ? maxMotorTorque * TorqueIA : 0;
    for (const AxleInfo& axle : axleInfos)
        for (WheelCollider* wheel : {axle.leftWheel.get(), axle.rightWheel.get()}) {
            if (!wheel) continue;
            if (axle.motor) wheel->motorTorque = torque;
            Transform& t = wheel->transform();
            if (t.childCount() == 0) continue;
            Vec3 position;
            Quat rotation;
            wheel->GetWorldPose(position, rotation);
            // Only the wheel's first child follows the simulated pose; the collider's own
            // transform is left alone.
            t.GetChild(0).SetPositionAndRotation(position, rotation);
        }
    if (Target) {
        Vec3 to = Target->transform().position() - transform().position();
        to.y = 0;  // the body turns about its vertical only: a marker above or below does not tip it
        // On top of the marker there is no direction to face, so the heading is kept.
        if (glm::length(to) > 1e-4f)
            transform().SetRotation(Lerp(transform().rotation(), LookRotation(to), Time::deltaTime() * SteerSpeed));
    }
    // Velocity is taken into the car's own axes, and the limit of -1 keeps a slight backward roll
    // from counting as reversing.
    isReversed = transform().InverseTransformDirection(velocity).z < -1;
    RPM = Speed * 0.025f;
    if (source) {
        source->pitch = PitchFor(RPM, MaxPitch);
        source->volume = VolumeFor(RPM);
    }
}

void SmartCarController::OnCollisionEnter(const Collision& collision) {
    if (collision.collider && collision.collider->gameObject().CompareTag("DestroyTraffic")) World::Current().Destroy(gameObject());
}
