/*
 * Holds a body's settings and passes changes to the Bullet body owned by this component, which
 * PhysicsWorld builds lazily. Simple settings such as mass, gravity and axis locks are written to
 * a live body at once, while kinematic state, collision detection and centre of mass mark it dirty
 * for a rebuild. The force methods go through EnsureBody first, so they work right after enabling,
 * before a step has run. Velocities are also stored here, so they can be set while no Bullet body
 * exists.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace tolvan {

Rigidbody::Rigidbody() = default;
// Copies settings only: velocities, pending moves, the Bullet body and the registration stay at
// their defaults, so two components never share a body.
Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      detectCollisions_(o.detectCollisions_),
      constraints_(o.constraints_),
      maxAngularVelocity_(o.maxAngularVelocity_),
      customCenterOfMass_(o.customCenterOfMass_),
      centerOfMass_(o.centerOfMass_) {}

// PhysicsWorld keeps raw pointers to its bodies, so one that is still registered must be taken out
// before its memory goes.
Rigidbody::~Rigidbody() {
    if (physics_) physics_->Unregister(*this);
}

void Rigidbody::OnEnable() { gameObject().world().System<PhysicsWorld>().Register(*this); }

void Rigidbody::OnDisable() {
    if (physics_) physics_->Unregister(*this);
}

// Const, yet it may flush all pending physics objects, so even a getter that calls it can trigger
// building. The result must be checked before body_ is used.
bool Rigidbody::EnsureBody() const {
    if (!physics_) return false;
    if (!body_ || dirty_) physics_->Flush();
    return body_ != nullptr;
}

void Rigidbody::ApplyMassProps() {
    if (!body_ || isKinematic_) return;
    // The fallback inertia for a body without shapes; a zero inertia would make Bullet ignore
    // torques.
    btVector3 inertia(mass_, mass_, mass_);
    if (compound_ && compound_->getNumChildShapes() > 0) compound_->calculateLocalInertia(mass_, inertia);
    body_->setMassProps(mass_, inertia);
    // Refreshes the world-space inverse inertia, which AddTorque reads, without waiting for a
    // step.
    body_->updateInertiaTensor();
}

void Rigidbody::ApplyFlags() {
    if (!body_) return;
    btRigidBody& b = *body_;
    if (useGravity_ && physics_) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(bt::V(physics_->gravity()));
    } else {
        // Without this flag Bullet would put the world's gravity back when the body is added or
        // the world's gravity changes.
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    // A factor of 0 locks an axis and 1 frees it: FreezePositionY with FreezeRotationX gives
    // linear (1, 0, 1) and angular (0, 1, 1).
    auto free = [&](RigidbodyConstraints f) { return Has(constraints_, f) ? 0.0f : 1.0f; };
    b.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX), free(RigidbodyConstraints::FreezePositionY),
                                free(RigidbodyConstraints::FreezePositionZ)));
    b.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX), free(RigidbodyConstraints::FreezeRotationY),
                                 free(RigidbodyConstraints::FreezeRotationZ)));
}

void Rigidbody::SetMass(float mass) {
    // Bullet treats a mass of zero as a static body, so zero and negative values are raised to a
    // tiny positive one.
    mass_ = mass > 1e-7f ? mass : 1e-7f;
    ApplyMassProps();
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    ApplyFlags();
    // A sleeping body is not integrated, so it would keep hanging or resting until something woke
    // it.
    if (body_) body_->activate();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (kinematic) velocity_ = angularVelocity_ = Vec3(0);
    if (physics_) physics_->MarkDirty(*this);
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    ApplyFlags();
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (detect == detectCollisions_) return;
    detectCollisions_ = detect;
    if (physics_) physics_->MarkDirty(*this);
}

Vec3 Rigidbody::centerOfMass() const {
    // Pending colliders can still shift the computed centre, so they are built before it is read.
    EnsureBody();
    return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(Vec3 local) {
    customCenterOfMass_ = true;
    centerOfMass_ = local;
    if (physics_) physics_->MarkDirty(*this);
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    if (physics_) physics_->MarkDirty(*this);
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (EnsureBody()) return bt::V(body_->getCenterOfMassPosition());
    return transform().position() + Rotate(transform().rotation(), centerOfMass_);
}

Vec3 Rigidbody::velocity() const { return body_ ? bt::V(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vec3 v) {
    velocity_ = v;
    if (body_ && !isKinematic_) {
        body_->setLinearVelocity(bt::V(v));
        // Setting zero does not wake the body, so code that stops a body every frame lets it stay
        // asleep.
        if (v != Vec3(0)) body_->activate();
    }
}

Vec3 Rigidbody::angularVelocity() const { return body_ ? bt::V(body_->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::SetAngularVelocity(Vec3 w) {
    // Keeps the direction and cuts the length: with a limit of 7, (0, 10, 0) becomes (0, 7, 0).
    if (Magnitude(w) > maxAngularVelocity_) w = Normalized(w) * maxAngularVelocity_;
    angularVelocity_ = w;
    if (body_ && !isKinematic_) {
        body_->setAngularVelocity(bt::V(w));
        if (w != Vec3(0)) body_->activate();
    }
}

Vec3 Rigidbody::GetPointVelocity(Vec3 p) const {
    if (!EnsureBody()) return velocity_;
    // Bullet wants the offset from the centre of mass in world axes and adds the spin's share:
    // spinning at (0, 2, 0), a point 1 along x gains (0, 0, -2).
    return bt::V(body_->getVelocityInLocalPoint(bt::V(p) - body_->getCenterOfMassPosition()));
}

Vec3 Rigidbody::GetRelativePointVelocity(Vec3 local) const { return GetPointVelocity(transform().TransformPoint(local)); }

Vec3 Rigidbody::position() const { return transform().position(); }
Quat Rigidbody::rotation() const { return transform().rotation(); }
void Rigidbody::SetPosition(Vec3 p) { transform().SetPosition(p); }
void Rigidbody::SetRotation(Quat q) { transform().SetRotation(q); }

// Only records the target for the next step; a second call before then replaces the first.
void Rigidbody::MovePosition(Vec3 p) {
    hasMovePosition_ = true;
    movePosition_ = p;
}

void Rigidbody::MoveRotation(Quat q) {
    hasMoveRotation_ = true;
    moveRotation_ = q;
}

void Rigidbody::AddForce(Vec3 f, ForceMode mode) {
    if (!EnsureBody() || isKinematic_ || f == Vec3(0)) return;
    btVector3 v = bt::V(f);
    // Forces accumulate until the step, whereas impulses change the velocity at once. The two
    // mass-independent modes multiply by mass to cancel Bullet's division: an acceleration of 3 on
    // mass 2 is applied as force 6.
    switch (mode) {
        case ForceMode::Force: body_->applyCentralForce(v); break;
        case ForceMode::Acceleration: body_->applyCentralForce(v * mass_); break;
        case ForceMode::Impulse: body_->applyCentralImpulse(v); break;
        case ForceMode::VelocityChange: body_->applyCentralImpulse(v * mass_); break;
    }
    body_->activate();
}

void Rigidbody::AddRelativeForce(Vec3 f, ForceMode mode) { AddForce(transform().TransformDirection(f), mode); }

void Rigidbody::AddTorque(Vec3 t, ForceMode mode) {
    if (!EnsureBody() || isKinematic_ || t == Vec3(0)) return;
    btVector3 v = bt::V(t);
    // The acceleration modes scale by the world inertia, so they ignore the body's shape.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        btMatrix3x3 inv = body_->getInvInertiaTensorWorld();
        // Torque is inertia times angular acceleration, hence the inverse of the inverse. A
        // near-zero determinant cannot be inverted reliably, so the vector is then used as given.
        if (std::fabs(inv.determinant()) > 1e-20f) v = inv.inverse() * v;
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) body_->applyTorque(v);
    else body_->applyTorqueImpulse(v);
    body_->activate();
}

void Rigidbody::AddRelativeTorque(Vec3 t, ForceMode mode) { AddTorque(transform().TransformDirection(t), mode); }

void Rigidbody::AddForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    if (!EnsureBody() || isKinematic_ || f == Vec3(0)) return;
    btVector3 v = bt::V(f);
    // The lever arm from the centre of mass; a force whose line misses that centre also adds
    // torque. The mass-independent modes scale by mass alone, not by inertia.
    btVector3 rel = bt::V(p) - body_->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force: body_->applyForce(v, rel); break;
        case ForceMode::Acceleration: body_->applyForce(v * mass_, rel); break;
        case ForceMode::Impulse: body_->applyImpulse(v, rel); break;
        case ForceMode::VelocityChange: body_->applyImpulse(v * mass_, rel); break;
    }
    body_->activate();
}

void Rigidbody::AddExplosionForce(float force, Vec3 center, float radius, float upwardsModifier, ForceMode mode) {
    if (!EnsureBody()) return;
    Vec3 com = worldCenterOfMass();
    // Lowering the apparent source tilts the push upwards, while range and falloff still use the
    // real centre. With force 100, radius 4, modifier 4, the centre at the origin and the body at
    // (3, 0, 0), the direction is (0.6, 0.8, 0), the falloff 0.25 and the push (15, 20, 0).
    Vec3 from = center - Vector3::up * upwardsModifier;
    Vec3 d = com - from;
    float dist = Magnitude(d);
    if (radius > 0 && Distance(com, center) > radius) return;
    // A radius of zero or less means unlimited range at full strength.
    float falloff = radius > 0 ? 1.0f - Distance(com, center) / radius : 1.0f;
    Vec3 dir = dist > 1e-6f ? d / dist : Vector3::up;
    // Applied at the centre of mass, so the blast adds no spin.
    AddForceAtPosition(dir * force * falloff, com, mode);
}

void Rigidbody::Sleep() {
    if (!EnsureBody() || isKinematic_) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // The forced form also activates kinematic bodies, which a plain activate skips.
    if (EnsureBody()) body_->activate(true);
}

bool Rigidbody::IsSleeping() const { return EnsureBody() && !isKinematic_ && !body_->isActive(); }

// Blends from the pose before the last step (fraction 0) to the current one (fraction 1): x going
// from 2 to 4 gives 2.5 at 0.25. On false the outputs are left untouched.
bool Rigidbody::interpolatedPose(float fraction, Vec3& position, Quat& rotation) const {
    if (!hasPreviousStep_ || isKinematic_) return false;
    Vec3 now = transform().position();
    if (Distance(now, previousStepPosition_) > 10) return false;  // a teleport, not motion
    position = LerpUnclamped(previousStepPosition_, now, Clamp01(fraction));
    rotation = Slerp(previousStepRotation_, transform().rotation(), fraction);
    return true;
}

}  // namespace tolvan
