#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tolvan {

namespace {
constexpr int kSubsteps = 5;
// Slip is measured against at least this speed, so it stays finite near standstill.
constexpr float kMinSlipSpeed = 1.0f;
// Below kStaticSpeed the tyre grips up to its peak whatever the slip; above kDynamicSpeed
// only the curve counts. In between the two blend.
constexpr float kStaticSpeed = 1.0f;
constexpr float kDynamicSpeed = 3.0f;
// Rolling resistance as a share of the load: a tyre's own static hold, so a car at rest
// does not roll away from the last fraction of a newton a contact normal leans by.
constexpr float kRollingResistance = 0.01f;

float StaticGrip(float speed) { return 1.0f - Clamp01((speed - kStaticSpeed) / (kDynamicSpeed - kStaticSpeed)); }
}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    slip = std::fabs(slip);
    if (extremumSlip <= 0) return extremumValue;
    if (slip <= extremumSlip) {
        float t = slip / extremumSlip;
        return extremumValue * t * (2.0f - t);  // rises steeply, flat at the peak
    }
    if (slip >= asymptoteSlip || asymptoteSlip <= extremumSlip) return asymptoteValue;
    float t = (slip - extremumSlip) / (asymptoteSlip - extremumSlip);
    return extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
}

std::unique_ptr<btCollisionShape> WheelCollider::CreateShape(Vec3, Pose&) { return nullptr; }

void WheelCollider::OnEnable() {
    Collider::OnEnable();
    extension_ = suspensionDistance;
    gameObject().world().System<PhysicsWorld>().Register(*this);
}

void WheelCollider::OnDisable() {
    if (auto* physics = gameObject().world().FindSystem<PhysicsWorld>()) physics->Unregister(*this);
    Collider::OnDisable();
    grounded_ = false;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

Quat WheelCollider::SteerTurn() const {
    // Same bits, same turn (a NaN angle is never kept, so it is made each time as before).
    const uint32_t bits = std::bit_cast<uint32_t>(steerAngle);
    if (bits != steerTurnBits_ || steerAngle != steerAngle) {
        steerTurn_ = AngleAxis(steerAngle, Vector3::up);
        steerTurnBits_ = bits;
    }
    return steerTurn_;
}

void WheelCollider::GetWorldPose(Vec3& position, Quat& rotation) const {
    const Transform& t = transform();
    const Quat r = t.rotation();
    position = t.TransformPoint(center) - Rotate(r, Vector3::up) * extension_;
    rotation = r * SteerTurn() * AngleAxis(spinAngle_, Vector3::right);
}

void WheelCollider::StepWheels(Rigidbody& body, float dt) {
    btRigidBody* rb = body.body_.get();
    if (!rb || body.isKinematic_ || dt <= 0) return;
    auto& wheels = body.wheels_;
    bool inputs = false;
    for (WheelCollider* w : wheels) {
        if (w->motorTorque != 0 || w->brakeTorque != w->lastBrake_ || w->steerAngle != w->lastSteer_ ||
            w->motorTorque != w->lastMotor_)
            inputs = true;
        w->lastMotor_ = w->motorTorque;
        w->lastBrake_ = w->brakeTorque;
        w->lastSteer_ = w->steerAngle;
    }
    if (inputs) rb->activate();
    if (!rb->isActive()) return;  // a sleeping car keeps its last contact state

    // Sprung masses: the least-norm split of the body's mass whose moments about the
    // centre of mass balance (sum m_i = M, sum m_i x_i = 0, sum m_i z_i = 0).
    const btTransform& x = rb->getWorldTransform();
    const Quat inv = Inverse(bt::Q(x.getRotation()));
    const Vec3 com = bt::V(x.getOrigin());
    const size_t n = wheels.size();
    double s1 = 0, sx = 0, sz = 0, sxx = 0, sxz = 0, szz = 0;
    // Each wheel's world top and up, once a step: the split, the query box and the ray use them.
    for (WheelCollider* w : wheels) {
        const Transform& t = w->transform();
        w->top_ = t.TransformPoint(w->center);
        w->up_ = Rotate(t.rotation(), Vector3::up);
        const Vec3 local = Rotate(inv, w->top_ - com);
        w->arm_ = local;
        s1 += 1;
        sx += local.x;
        sz += local.z;
        sxx += double(local.x) * local.x;
        sxz += double(local.x) * local.z;
        szz += double(local.z) * local.z;
    }
    const double mass = body.mass_;
    double y0 = mass / std::max<double>(1, double(n)), yx = 0, yz = 0;
    const double det = s1 * (sxx * szz - sxz * sxz) - sx * (sx * szz - sxz * sz) + sz * (sx * sxz - sxx * sz);
    if (std::fabs(det) > 1e-9) {
        // Cramer's rule on [[s1 sx sz][sx sxx sxz][sz sxz szz]] y = (M, 0, 0).
        y0 = mass * (sxx * szz - sxz * sxz) / det;
        yx = -mass * (sx * szz - sxz * sz) / det;
        yz = mass * (sx * sxz - sxx * sz) / det;
    } else {
        // Wheels in a line (a bike): balance along the line only.
        const bool alongZ = (szz - sz * sz / s1) >= (sxx - sx * sx / s1);
        const double sa = alongZ ? sz : sx, saa = alongZ ? szz : sxx;
        const double d2 = s1 * saa - sa * sa;
        if (std::fabs(d2) > 1e-9) {
            y0 = mass * saa / d2;
            (alongZ ? yz : yx) = -mass * sa / d2;
        }
    }
    double total = 0;
    for (WheelCollider* w : wheels) {
        if (!w->customSprungMass_)
            w->sprungMass_ = static_cast<float>(std::max(0.0, y0 + yx * w->arm_.x + yz * w->arm_.z));
        total += w->sprungMass_;
    }
    if (total > 0)
        for (WheelCollider* w : wheels)
            if (!w->customSprungMass_) w->sprungMass_ = static_cast<float>(w->sprungMass_ * mass / total);

    // One broadphase query around every wheel's ray, as Suspension will cast them.
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (WheelCollider* w : wheels) {
        const Vec3 top = w->top_;
        const Vec3 bottom = top - w->up_ * (w->suspensionDistance + w->radius);
        lo = glm::min(lo, glm::min(top, bottom));
        hi = glm::max(hi, glm::max(top, bottom));
    }
    body.physics_->BeginWheelQueries(lo, hi, &body);
    for (WheelCollider* w : wheels) w->Suspension(body, dt);
    body.physics_->EndWheelQueries();
    int grounded = 0;
    for (WheelCollider* w : wheels) grounded += w->grounded_ ? 1 : 0;
    // What the body would do this step without tyre forces: gravity and every force so far.
    Vec3 acceleration = bt::V(rb->getTotalForce()) * static_cast<float>(rb->getInvMass());
    if (body.useGravity_) acceleration += bt::V(rb->getGravity());
    for (WheelCollider* w : wheels) w->Tyre(body, dt, acceleration, std::max(grounded, 1));
}

void WheelCollider::Suspension(Rigidbody& body, float dt) {
    btRigidBody& rb = *body.body_;
    // top_ and up_ are this step's, set by StepWheels.
    const float reach = suspensionDistance + radius;
    PhysicsWorld::GroundHit g;
    grounded_ = radius > 0 && body.physics_->CastForWheel(top_, top_ - up_ * reach,
                                                         body.physics_->CollisionMaskOf(gameObject().layer()), &body, g);
    if (!grounded_) {
        extension_ = suspensionDistance;
        load_ = 0;
        hit_.force = 0;
        hit_.forwardSlip = hit_.sidewaysSlip = 0;
        hit_.collider = nullptr;
        groundBody_ = nullptr;
        return;
    }
    const float ext = g.distance - radius;  // centre below the top
    extension_ = Clamp(ext, 0.0f, suspensionDistance);
    const float compression = suspensionDistance - ext;
    const float target = suspensionDistance * (1.0f - Clamp01(suspensionSpring.targetPosition));
    groundBody_ = g.body && g.body->body_ && !g.body->isKinematic_ ? g.body : nullptr;

    const btVector3 com = rb.getCenterOfMassPosition();
    Vec3 v = bt::V(rb.getVelocityInLocalPoint(bt::V(top_) - com));
    if (g.body && g.body->body_)
        v -= bt::V(g.body->body_->getVelocityInLocalPoint(bt::V(g.point) - g.body->body_->getCenterOfMassPosition()));
    const float closing = -Dot(v, up_);  // compression speed

    const float sprung = std::max(sprungMass_, 0.01f);
    const float weight = body.useGravity_ ? std::max(0.0f, Dot(bt::V(rb.getGravity()), -up_)) * sprung : 0.0f;
    // Damping stronger than the sprung mass can take in one step would overshoot: cap it.
    const float damper = std::min(suspensionSpring.damper, sprung / dt);
    float force = weight + suspensionSpring.spring * (std::min(compression, suspensionDistance) - target) + damper * closing;
    if (compression > suspensionDistance) {
        // Bottomed out: stop the sinking within the step and ease the rest back out.
        const float over = compression - suspensionDistance;
        force += sprung * (std::max(closing, 0.0f) / dt + 0.2f * over / (dt * dt));
    }
    force = std::max(force, 0.0f);
    load_ = force;

    appPoint_ = top_ - up_ * (extension_ + radius - forceAppPointDistance);
    const Vec3 f = g.normal * force;
    rb.applyForce(bt::V(f), bt::V(appPoint_) - com);
    if (groundBody_) {
        btRigidBody& ground = *groundBody_->body_;
        ground.applyForce(bt::V(-f), bt::V(g.point) - ground.getCenterOfMassPosition());
        ground.activate();
    }
    hit_.point = g.point;
    hit_.normal = g.normal;
    hit_.force = force;
    hit_.collider = g.collider;
}

void WheelCollider::SpinFree(float dt) {
    const float inertia = std::max(0.5f * mass * radius * radius, 1e-3f);
    float w = (angularVelocity_ + dt * motorTorque / inertia) / (1.0f + dt * wheelDampingRate / inertia);
    const float brake = dt * std::max(brakeTorque, 0.0f) / inertia;
    w = std::fabs(w) <= brake ? 0.0f : w - std::copysign(brake, w);
    angularVelocity_ = w;
    spinAngle_ = std::fmod(spinAngle_ + w * dt * kRad2Deg, 360.0f);
}

void WheelCollider::Tyre(Rigidbody& body, float dt, Vec3 acceleration, int groundedWheels) {
    if (!grounded_ || load_ <= 0) {
        SpinFree(dt);
        if (grounded_) {
            hit_.forwardDir = Rotate(transform().rotation(), Vector3::forward);
            hit_.sidewaysDir = Rotate(transform().rotation(), Vector3::right);
        }
        return;
    }
    btRigidBody& rb = *body.body_;
    const Vec3 n = hit_.normal;
    const Quat steer = transform().rotation() * SteerTurn();
    const Vec3 heading = Rotate(steer, Vector3::forward);
    Vec3 fwd = Normalized(heading - n * Dot(heading, n));
    if (fwd == Vec3(0)) fwd = Rotate(steer, Vector3::forward);
    const Vec3 side = Cross(n, fwd);
    hit_.forwardDir = fwd;
    hit_.sidewaysDir = side;

    const btVector3 com = rb.getCenterOfMassPosition();
    Vec3 v = bt::V(rb.getVelocityInLocalPoint(bt::V(hit_.point) - com));
    if (groundBody_) {
        btRigidBody& ground = *groundBody_->body_;
        v -= bt::V(ground.getVelocityInLocalPoint(bt::V(hit_.point) - ground.getCenterOfMassPosition()));
    }
    const float vx0 = Dot(v, fwd), vy0 = Dot(v, side);
    const float ax = Dot(acceleration, fwd), ay = Dot(acceleration, side);
    // The static share of the body (sprung mass) takes the steady forces, so a slope is
    // held without creep. Velocity errors are corrected against the body's effective mass
    // at the contact, split between the grounded wheels: all wheels pushing one way in a
    // rolling or yawing mode must not overshoot.
    const float share = std::max(sprungMass_, 1.0f);
    const btVector3 arm = bt::V(hit_.point) - com;
    auto effectiveMass = [&](Vec3 dir) {
        const btVector3 axis = arm.cross(bt::V(dir));
        const float mobility = static_cast<float>(rb.getInvMass() + axis.dot(rb.getInvInertiaTensorWorld() * axis));
        return mobility > 1e-9f ? 1.0f / mobility / static_cast<float>(groundedWheels) : share;
    };
    const float correctX = std::min(share, effectiveMass(fwd));
    const float correctY = std::min(share, effectiveMass(side));
    const float r = std::max(radius, 1e-3f);
    const float inertia = std::max(0.5f * mass * r * r, 1e-3f);
    const float h = dt / kSubsteps;
    const float coupled = h * (1.0f / correctX + r * r / inertia);  // slip speed change per unit force
    const float carryAcceleration = 1.0f / (1.0f / share + r * r / inertia);  // wheel and car share ax
    const float brake = std::max(brakeTorque, 0.0f) + kRollingResistance * load_ * r;
    const float fxPeak = load_ * forwardFriction.extremumValue * forwardFriction.stiffness;
    const float fyPeak = load_ * sidewaysFriction.extremumValue * sidewaysFriction.stiffness;

    // A quarter of the car (the sprung mass) and the wheel, stepped together: each sub-step
    // the tyre takes the force that would stop the contact sliding, capped by what the
    // friction curve allows at the current slip.
    float vx = vx0, vy = vy0, w = angularVelocity_;
    float sumFx = 0, sumFy = 0;
    for (int k = 0; k < kSubsteps; ++k) {
        const float vxf = vx, vyf = vy;
        const float wf = (w + h * motorTorque / inertia) / (1.0f + h * wheelDampingRate / inertia);
        const float denom = std::max(std::fabs(vxf), kMinSlipSpeed);
        const float slipRatio = (wf * r - vxf) / denom;
        const float slipAngle = std::atan(std::fabs(vyf) / denom);
        const float grip = StaticGrip(std::max(std::fabs(vxf), std::fabs(wf * r)));
        const float gripSide = StaticGrip(std::sqrt(vxf * vxf + vyf * vyf));
        const float fxMax = load_ * forwardFriction.stiffness *
                            std::max(forwardFriction.Evaluate(slipRatio), forwardFriction.extremumValue * grip);
        const float fyMax = load_ * sidewaysFriction.stiffness *
                            std::max(sidewaysFriction.Evaluate(slipAngle), sidewaysFriction.extremumValue * gripSide);

        // Each force is a steady part (the share's weight along the ground and the like) and
        // a correction of the sliding speed; the model's speed follows the correction at the
        // effective mass while it grips, so the whole body is not corrected several times over.
        const float ffy = -share * ay;
        float fy = Clamp(ffy - correctY * vyf / h, -fyMax, fyMax);
        float fx, ffx, spinStart = 0;
        bool locked = false;
        if (brake > 0) {
            ffx = -share * ax;
            const float fxLock = Clamp(ffx - correctX * vxf / h, -fxMax, fxMax);
            const float hold = -inertia * wf / h + fxLock * r;  // brake torque that keeps the wheel still
            if (std::fabs(hold) <= brake) {
                fx = fxLock;
                locked = true;
            } else {
                spinStart = wf + h * std::copysign(brake, hold) / inertia;
                ffx = -carryAcceleration * ax;
                fx = Clamp((spinStart * r - vxf) / coupled + ffx, -fxMax, fxMax);
            }
        } else {
            spinStart = wf;
            ffx = -carryAcceleration * ax;
            fx = Clamp((spinStart * r - vxf) / coupled + ffx, -fxMax, fxMax);
        }
        // Both directions share one grip: keep the pair inside the friction ellipse.
        bool sliding = std::fabs(fx) >= fxMax || std::fabs(fy) >= fyMax;
        if (fxPeak > 0 && fyPeak > 0) {
            const float ex = fx / fxPeak, ey = fy / fyPeak;
            const float e2 = ex * ex + ey * ey;
            if (e2 > 1.0f) {
                const float s = 1.0f / std::sqrt(e2);
                fx *= s;
                fy *= s;
                sliding = true;
            }
        }
        const float massX = sliding ? share : correctX, massY = sliding ? share : correctY;
        w = locked ? 0.0f : spinStart - h * fx * r / inertia;
        vx = vxf + h * (ax + ffx / share) + h * (fx - ffx) / massX;
        vy = vyf + h * (ay + ffy / share) + h * (fy - ffy) / massY;
        sumFx += fx;
        sumFy += fy;
    }
    angularVelocity_ = w;
    spinAngle_ = std::fmod(spinAngle_ + w * dt * kRad2Deg, 360.0f);

    const Vec3 f = fwd * (sumFx / kSubsteps) + side * (sumFy / kSubsteps);
    rb.applyForce(bt::V(f), bt::V(appPoint_) - com);
    if (groundBody_) {
        btRigidBody& ground = *groundBody_->body_;
        ground.applyForce(bt::V(-f), bt::V(hit_.point) - ground.getCenterOfMassPosition());
    }
    const float denom = std::max(std::fabs(vx0), kMinSlipSpeed);
    hit_.forwardSlip = (vx0 - w * r) / denom;
    hit_.sidewaysSlip = std::atan2(vy0, denom);
}

}  // namespace tolvan
