/*
 * Turns throttle, brake and steering inputs into wheel torques and body forces. Start prepares the
 * body, wheels and gear table; Update handles gears, sound, slip and the measured speed;
 * FixedUpdate runs Ride while the bike is controllable, then caps the speed and leans the chassis.
 * The steps share state across time: currentSpeed comes from the last Update, while velocityDir,
 * reversing and speedLimit carry over from one physics step to the next. Speeds such as topSpeed
 * and currentSpeed use the display unit, and body velocities use metres per second.
 */
#include "race/Motorbike_Controller.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/render/ParticleSystem.h"
#include "race/DriftPointController.h"
#include "race/RaceManager.h"
#include "race/ReplayManager.h"
#include "race/SoundManager.h"
#include "race/Statistics.h"
#include "race/Wheels.h"

namespace Vrak {

namespace {
constexpr int kDefaultGears = 6;
constexpr float kReverseLimit = 10;
constexpr float kCoastForce = 250;
constexpr float kSlipstreamSpeed = 40;
constexpr float kDriftSlip = 0.2f;
constexpr float kCrashSpeed = 5;  // m/s

void Show(const Ref<SceneObject>& group, bool visible) {
    if (SceneObject* o = group.get()) o->SetActive(visible);
}

// The flame systems are the direct children of the group.
template <typename F>
void ForEachFlame(const Ref<SceneObject>& group, F&& f) {
    if (SceneObject* g = group.get())
        for (const auto& child : g->children())
            if (ParticleSystem* flame = child->GetComponent<ParticleSystem>()) f(*flame);
}
}  // namespace

void Motorbike_Controller::Start() {
    rigid = GetComponent<Rigidbody>();
    if (Rigidbody* body = rigid.get()) {
        body->SetCenterOfMass(centerOfMass);
        // Roll is frozen in addition to the constraints already set, because Lean tilts the
        // chassis object and not the body.
        body->SetConstraints(body->constraints() | RigidbodyConstraints::FreezeRotationZ);
        body->SetDrag(0.01f);
        body->SetAngularDrag(0);
        body->SetMaxAngularVelocity(2);
    }

    // In these lists index 0 is the front wheel and index 1 the rear. A missing wheel keeps its
    // slot as null, so wheels_ and wheelsComponent stay aligned.
    wheeltransformList = {frontWheelTransform, rearWheelTransform};
    wheelcolliderList = {frontWheelCollider, rearWheelCollider};
    wheelsComponent.clear();
    for (size_t i = 0; i < wheelcolliderList.size(); ++i) {
        WheelCollider* wheel = wheelcolliderList[i].get();
        wheels_[i] = wheel;
        Wheels* settings = wheel ? wheel->GetComponent<Wheels>() : nullptr;
        wheelsComponent.emplace_back(settings);
        if (settings) settings->SetupWheelCollider(150, 60000, 4500);
    }

    // Update reads gearSpeeds[currentGear] and gears start at 1, so the table needs at least two
    // entries.
    if (numberOfGears < 2) {
        Log::Warningf("{}: {} gears are too few; using {}", gameObject().name(), numberOfGears, kDefaultGears);
        numberOfGears = kDefaultGears;
    }
    // Entry i is the speed at which gear i shifts up. With topSpeed 180 and 6 gears the entries
    // are 0, 30, 60, 90, 120 and 150, and the last is then raised to 240. That keeps the engine
    // pitch in top gear at 1 + 180/240 = 1.75 at full speed.
    gearSpeeds.resize(static_cast<size_t>(numberOfGears));
    for (int i = 0; i < numberOfGears; ++i)
        gearSpeeds[i] = topSpeed * static_cast<float>(i) / static_cast<float>(numberOfGears);
    gearSpeeds.back() = topSpeed + 60;
    currentGear = 1;

    if (AudioSource* engine = engineAudioSource.get()) {
        engine->clip = engineSound;
        engine->loop = true;
        engine->spatialBlend = 1;
        engine->minDistance = 3;
        engine->Play();
    }
    if (AudioSource* nitro = nitroAudioSource.get()) {
        nitro->clip = nitroSound;
        nitro->loop = true;
        nitro->spatialBlend = 1;
        nitro->minDistance = 3;
        nitro->Stop();
    }

    // The cache keeps the plain top speed, because Nitro overwrites topSpeed and restores it from
    // here.
    topspeedCache = speedLimit = topSpeed;
    nitroTopSpeed = nitroAddedSpeed + topSpeed;
    Show(brakelightGroup, false);
    // The group stays visible with automatic emission off; Nitro then emits the particles by hand.
    if (nitroGroup) {
        Show(nitroGroup, true);
        ForEachFlame(nitroGroup, [](ParticleSystem& flame) { flame.emissionEnabled = false; });
    }
    // In a scene with a RaceManager the bike starts locked, and other code has to set controllable
    // again.
    if (controllable && RaceManager::instance) controllable = false;
    setUp_ = true;
}

// Gear g covers the speeds from gearSpeeds[g - 1] up to gearSpeeds[g]. With entries 0, 30, 60 and
// 90, gear 2 shifts up at 60 and down below 30. After an upshift the second test cannot undo it,
// since the speed has just reached that threshold. A rear wheel that is not rolling forward blocks
// upshifts, so reversing does not climb through the gears.
void Motorbike_Controller::Gears() {
    const int last = static_cast<int>(gearSpeeds.size()) - 1;
    if (last < 1) return;
    currentGear = std::clamp(currentGear, 1, last);
    WheelCollider* rear = wheels_[1];
    if (currentSpeed >= gearSpeeds[currentGear] && rear && rear->rpm() > 0) currentGear = std::min(currentGear + 1, last);
    if (currentSpeed < gearSpeeds[currentGear - 1]) currentGear = std::max(currentGear - 1, 1);
}

void Motorbike_Controller::Update() {
    if (!setUp_) return;
    Gears();
    if (AudioSource* engine = engineAudioSource.get()) {
        const float gearTop = gearSpeeds[currentGear];
        // Pitch rises from 1 towards 2 within a gear and drops after an upshift, because the next
        // gear divides by a higher speed.
        const float pitch = (gearTop > 0 ? currentSpeed / gearTop : 0) + 1;
        engine->pitch = MoveTowards(engine->pitch, pitch, 0.05f);
        engine->volume = MoveTowards(engine->volume, std::fabs(motorInput) + 0.75f, 0.05f);
    }

    DriftPointController* drift = GetComponent<DriftPointController>();
    for (size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider* wheel = wheels_[i];
        if (!wheel) continue;
        WheelHit hit;
        const bool grounded = wheel->GetGroundHit(hit);
        // A wheel in the air counts as having no slip, so it neither emits nor drifts.
        const float forward = grounded ? std::fabs(hit.forwardSlip) : 0.0f;
        const float sideways = grounded ? std::fabs(hit.sidewaysSlip) : 0.0f;
        if (Wheels* settings = wheelsComponent[i].get())
            settings->shouldEmit = forward >= forwardSlipLimit || sideways >= sidewaySlipLimit;
        if (drift) drift->drifting = sideways >= kDriftSlip;  // written front then rear: the rear decides
    }

    WheelAlign(Time::deltaTime());
    if (Rigidbody* body = rigid.get())
        currentSpeed = std::nearbyint(Magnitude(body->velocity()) * UnitsPerMetrePerSecond());
}

void Motorbike_Controller::WheelAlign(float dt) {
    // The rpm becomes degrees for this time step: 600 rpm is 10 turns a second, which over 0.02 s
    // gives 72 degrees.
    for (size_t i = 0; i < wheels_.size(); ++i)
        if (wheels_[i])
            if (SceneObject* node = wheeltransformList[i].get())
                node->transform().Rotate(Vec3(wheels_[i]->rpm() / 60 * 360 * dt, 0, 0));
    WheelCollider* front = wheels_[0];
    if (!front) return;
    if (SceneObject* node = frontWheelTransform.get()) {
        const Vec3 e = node->transform().localEulerAngles();
        node->transform().SetLocalEulerAngles(Vec3(e.x, front->steerAngle - e.z, e.z));
    }
    // The bars take the front collider's world rotation plus the steering angle around its up
    // axis, whatever the rotation of their parent.
    if (SceneObject* bars = handlebars.get())
        bars->transform().SetRotation(front->transform().rotation() * AngleAxis(front->steerAngle, Vector3::up));
}

void Motorbike_Controller::FixedUpdate() {
    if (!setUp_) return;
    if (controllable) Ride();

    Rigidbody* body = rigid.get();
    // Runs after Ride so that the torque set there cannot push past the limit. The velocity keeps
    // its direction and only its length is cut, converted back to metres per second.
    if (body && currentSpeed > speedLimit) {
        body->SetVelocity(Normalized(body->velocity()) * (speedLimit / UnitsPerMetrePerSecond()));
        if (wheels_[1]) wheels_[1]->motorTorque = 0;
    }

    WheelAlign(Time::deltaTime());
    if (!body) return;
    body->AddForce(-transform().up() * downforce * Magnitude(body->velocity()));
    Lean();
    // Stored last, so Ride works with the direction of travel from the previous step.
    velocityDir = transform().InverseTransformDirection(body->velocity());
}

void Motorbike_Controller::Ride() {
    WheelCollider* front = wheels_[0];
    WheelCollider* rear = wheels_[1];
    Rigidbody* body = rigid.get();
    const Transform& t = transform();

    // While reversing, the brake input acts as the throttle with the sign turned. Both reversing
    // and speedLimit were decided in the previous step, further down in this method.
    if (rear && currentSpeed <= speedLimit) rear->motorTorque = reversing ? -engineTorque * brakeInput : engineTorque * motorInput;

    // Steering narrows with speed, but only by a sixth at topSpeed, since the ratio is then 1/3: a
    // maximum of 30 degrees becomes 25.
    currentSteerAngle = Lerp(maxSteerAngle, maxSteerAngle * 0.5f, currentSpeed / (3 * topSpeed));
    if (front) front->steerAngle = Clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);

    // Braking cancels the motor torque set above. In reverse the same input must drive the bike,
    // so the other branch releases both wheels.
    if (!reversing && brakeInput > 0) {
        if (body) body->AddForce(-t.forward() * brakeForce);
        if (rear) {
            rear->brakeTorque = brakeTorque * brakeInput;
            rear->motorTorque = 0;
        }
    } else {
        if (front) front->brakeTorque = 0;
        if (rear) rear->brakeTorque = 0;
    }
    // With no input a steady force works against the motion. Below 1 m/s it stops, as it would
    // otherwise push a resting bike back and forth.
    if (body && motorInput == 0 && brakeInput == 0 && Magnitude(body->velocity()) > 1)
        body->AddForce(t.forward() * (velocityDir.z >= 0.01f ? -kCoastForce : kCoastForce));
    // The kit car's rule: no driver of the bike ever writes a negative throttle.
    if (brakelightGroup) Show(brakelightGroup, brakeInput > 0.3f);

    // Both wheels must be on the ground; hit itself is not read.
    WheelHit hit;
    if (body && front && rear && front->GetGroundHit(hit) && rear->GetGroundHit(hit)) {
        const float yaw = t.eulerAngles().y;
        // Turns the velocity by a share of the yaw change, so the bike goes where it points. With
        // steerHelper 0.5, a yaw from 40 to 44 turns it by 2 degrees. Differences of 10 or more
        // are skipped, which covers the wrap from 359 to 1 and the turn made during a jump.
        if (std::fabs(currentRotation - yaw) < 10)
            body->SetVelocity(Rotate(AngleAxis((yaw - currentRotation) * steerHelper, Vector3::up), body->velocity()));
        currentRotation = yaw;
    }

    if (rear) rear->sidewaysFriction.stiffness = traction + 1;

    // Holding the brake first slows the bike, and once it no longer moves forward the same input
    // starts reversing with the lower limit. Releasing the brake restores topSpeed, which Nitro
    // may have raised in the previous step.
    if (brakeInput > 0 && velocityDir.z <= 0.01f) {
        reversing = true;
        speedLimit = kReverseLimit;
    } else {
        reversing = false;
        speedLimit = topSpeed;
    }

    if (body && currentSpeed < speedLimit && motorInput > 0) body->AddForce(t.forward() * boost);

    if (enableSlipstream) Slipstream();
    if (enableNitro) Nitro();
}

void Motorbike_Controller::Slipstream() {
    Rigidbody* body = rigid.get();
    if (!body) return;
    const Transform& t = transform();
    RaycastHit hit;
    // Only the first hit counts, so a wall between two vehicles blocks the effect.
    if (!Physics::Raycast(t.position() + Vec3(0, slipstreamRayHeight, 0), t.forward(), hit, slipstreamRayLength)) return;
    Collider* collider = hit.collider.get();
    if (!collider) return;
    static const int ignoreLayer = Layers::NameToLayer("IgnoreCollision");
    if (collider->gameObject().layer() == ignoreLayer) return;
    Transform* other = hit.transform();
    // The object counts as a racer when its root carries Statistics; scenery gives no push.
    if (!other || !other->root().gameObject().GetComponent<Statistics>()) return;
    if (currentSpeed > kSlipstreamSpeed && motorInput > 0)
        body->AddForce(t.forward() * slipstreamStrength, ForceMode::Acceleration);
}

void Motorbike_Controller::Nitro() {
    const float dt = Time::deltaTime();
    AudioSource* sound = nitroAudioSource.get();
    if (usingNitro && nitroCapacity > 0 && motorInput > 0) {
        topSpeed = nitroTopSpeed;
        // Capacity runs from 0 to 1 when full, and MoveTowards cannot overshoot either end. A
        // depletion rate of 0.25 empties a full tank in 4 seconds.
        nitroCapacity = MoveTowards(nitroCapacity, 0, nitroDepletionRate * dt);
        if (Rigidbody* body = rigid.get())
            body->AddForce(transform().forward() * nitroStrength, ForceMode::Acceleration);
        if (sound) {
            if (!sound->isPlaying()) sound->Play();
            sound->volume = Lerp(sound->volume, 1, dt * 2);
            sound->pitch = Lerp(sound->pitch, 1.5f, dt * 2);
        }
        ForEachFlame(nitroGroup, [](ParticleSystem& flame) { flame.Emit(1); });
    } else {
        if (sound) {
            // The sound fades out and keeps playing silently, which avoids an abrupt cut.
            sound->volume = Lerp(sound->volume, 0, dt * 2);
            sound->pitch = Lerp(sound->pitch, 1, dt * 2);
        }
        topSpeed = topspeedCache;
        // Refilling waits until the nitro input is released; holding it on an empty tank gains
        // nothing.
        if (!usingNitro && nitroRegenerationRate > 0)
            nitroCapacity = MoveTowards(nitroCapacity, 1, nitroRegenerationRate * dt);
    }
}

void Motorbike_Controller::Lean() {
    SceneObject* body = chassis.get();
    if (!body) return;
    if (ReplayManager* replay = ReplayManager::instance.get())
        if (replay->replayState == ReplayManager::ReplayState::Playing) return;
    // The body is not tested for null because FixedUpdate returns before this call when there is
    // none.
    Rigidbody* rb = rigid.get();
    Transform& t = transform();
    // The sign follows the direction of travel, so the lean reverses when the bike rolls
    // backwards. Moving forward with leanAmount 20 and a yaw rate of 1, the lean eases towards -20
    // and is then held within maxLeanAngle.
    const float s = t.InverseTransformDirection(rb->velocity()).z > 0 ? -1.0f : 1.0f;
    const float yawRate = t.InverseTransformDirection(rb->angularVelocity()).y;
    lean = Lerp(lean, leanAmount * s * yawRate, Time::deltaTime() * leanDamping);
    lean = Clamp(lean, -maxLeanAngle, maxLeanAngle);

    Transform& c = body->transform();
    c.SetLocalEulerAngles(Vec3(0, c.localEulerAngles().y, lean));
    const Vec3 e = t.eulerAngles();
    t.SetEulerAngles(Vec3(e.x, e.y, 0));  // the body itself never rolls

    const Vec3 scaled = Scale(centerOfMass, t.localScale());
    if (rb->centerOfMass() != scaled) rb->SetCenterOfMass(scaled);  // a change rebuilds the body's mass
}

void Motorbike_Controller::OnCollisionEnter(const Collision& collision) {
    if (Magnitude(collision.relativeVelocity) < kCrashSpeed) return;
    // The volume follows the bike's own speed in display units, not the impact: 24 gives (24 - 5)
    // / 95 = 0.2, and 100 or more gives 1.
    const float volume = InverseLerp(5, 100, currentSpeed);
    // Each contact point plays its own randomly chosen clip, so one crash can start several
    // sounds.
    for (const ContactPoint& contact : collision.contacts) {
        SoundManager* sounds = SoundManager::instance.get();
        if (!sounds || crashSounds.empty()) continue;
        sounds->PlayClip(crashSounds[Rand::Range(0, static_cast<int>(crashSounds.size()))], contact.point, volume, 1);
    }
}

}  // namespace Vrak
