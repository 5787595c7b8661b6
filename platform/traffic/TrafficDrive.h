#pragma once
// The traffic simulation's simple drive: a rigid body on wheel colliders moved by one call
// a frame with steering and throttle, held below a top speed. Traffic cars and chasing
// cars both drive through it.
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace tolvan {

class Rigidbody;
class WheelCollider;

class TrafficDrive : public Component {
public:
    float topSpeed = 60;          // km/h; the motor stops pulling here
    float maxMotorTorque = 900;   // N m on each driven wheel at full throttle
    float maxBrakeTorque = 2500;  // N m on each wheel at full brake
    float maxSteerAngle = 32;     // degrees at full steering
    // Share of the top speed given up at full steering: a simple car that took corners at
    // its top speed would slide into the walls of every crossing.
    float cornerSlowdown = 0.7f;
    std::vector<Ref<WheelCollider>> steeredWheels;
    std::vector<Ref<WheelCollider>> drivenWheels;
    std::vector<Ref<WheelCollider>> allWheels;  // also braked; their first children are drawn at their poses
    Ref<Rigidbody> body;

    void Awake() override;
    void LateUpdate() override;

    // steering -1 (left) .. 1 (right), throttle 0..1, brake 0..1; values outside are clamped.
    void Move(float steering, float throttle, float brake = 0);
    float speed() const;  // km/h along the car, negative backwards
    float steering() const { return steering_; }
    float throttle() const { return throttle_; }

private:
    float steering_ = 0, throttle_ = 0;
};

}  // namespace tolvan
