#pragma once
// A wheel on ray casts: a suspension spring along the wheel's down axis and slip-based
// tyre forces, applied to the Rigidbody in the wheel's parents. The wheel's spin is
// integrated in sub-steps; at low speed the tyre grips like static friction (it takes
// the force that stops the contact sliding, up to the curve's peak), so a car at rest
// stays put and a braked car holds on a slope.
#include "platform/physics/Collider.h"

namespace tolvan {

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1.0f;

    // The friction coefficient at a slip (before stiffness): rises to the extremum,
    // falls to the asymptote, then stays.
    float Evaluate(float slip) const;
};

struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;  // rest point along the travel: 0 fully compressed, 1 fully extended
};

struct WheelHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec3 forwardDir{0, 0, 1};
    Vec3 sidewaysDir{1, 0, 0};
    float force = 0;         // suspension force along the normal, N
    float forwardSlip = 0;   // negative while driving the wheel faster than the ground, positive braking
    float sidewaysSlip = 0;  // slip angle, radians; positive sliding to the right
    Ref<Collider> collider;
};

class WheelCollider : public Collider {
public:
    Vec3 center{0, 0, 0};  // wheel centre at full compression, in the object's space
    float radius = 0.5f;
    float mass = 20.0f;
    float wheelDampingRate = 0.25f;
    float suspensionDistance = 0.3f;
    float forceAppPointDistance = 0.0f;  // up from the wheel's base
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float motorTorque = 0;  // N m, positive drives forward
    float brakeTorque = 0;  // N m, never negative
    float steerAngle = 0;   // degrees about the wheel's up axis, positive to the right

    float rpm() const { return angularVelocity_ * 9.549296585513721f; }
    bool isGrounded() const { return grounded_; }
    bool GetGroundHit(WheelHit& hit) const;
    // Where to draw the wheel: its centre on the suspension and its steer and spin.
    void GetWorldPose(Vec3& position, Quat& rotation) const;
    // The share of the body's mass this wheel carries; computed each step from the wheels'
    // positions around the centre of mass unless set.
    float sprungMass() const { return sprungMass_; }
    void SetSprungMass(float m) { sprungMass_ = m; customSprungMass_ = m > 0; }

    void OnEnable() override;
    void OnDisable() override;

    // Runs every wheel of a body for one fixed step (called by the physics world).
    static void StepWheels(Rigidbody& body, float dt);

protected:
    std::unique_ptr<btCollisionShape> CreateShape(Vec3, Pose&) override;  // none: wheels cast rays
    Bounds LocalBounds() const override { return Bounds(center, Vec3(radius * 2)); }

private:
    friend class PhysicsWorld;
    void Suspension(Rigidbody& body, float dt);
    void Tyre(Rigidbody& body, float dt, Vec3 bodyAcceleration, int groundedWheels);
    void SpinFree(float dt);

    // Suspension frame of this step.
    Vec3 top_{0, 0, 0}, up_{0, 1, 0};
    Vec3 arm_{0, 0, 0};  // the top round the body's centre of mass, in the body's frame
    float extension_ = 0;  // centre below top_, 0..suspensionDistance
    bool grounded_ = false;
    WheelHit hit_;
    Rigidbody* groundBody_ = nullptr;
    Vec3 appPoint_{0, 0, 0};
    float load_ = 0;
    float angularVelocity_ = 0;  // rad/s
    float spinAngle_ = 0;        // degrees
    float sprungMass_ = 0;
    bool customSprungMass_ = false;
    Rigidbody* body_ = nullptr;
    float lastMotor_ = 0, lastBrake_ = 0, lastSteer_ = 0;
    // The steer turn about the wheel's up axis, kept for the angle it was made from.
    Quat SteerTurn() const;
    mutable uint32_t steerTurnBits_ = 0x7fc00000u;  // a NaN: nothing kept yet
    mutable Quat steerTurn_{1, 0, 0, 0};
};

}  // namespace tolvan
