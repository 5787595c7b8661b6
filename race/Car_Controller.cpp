/*
 * Turns throttle, brake, handbrake and steering inputs into wheel torques and forces on a car's
 * rigidbody. Start gathers the parts and builds the gear table; until it has finished, FixedUpdate
 * does nothing. Each physics step then applies the controls if the car is controllable, caps the
 * speed, adds downforce and anti-roll, and measures the speed anew for the gears. The controls
 * therefore work with the speed and local velocity of the step before.
 */
#include "race/Car_Controller.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collision.h"
#include "race/RaceManager.h"
#include "race/Wheels.h"
#include "world/AIcarDamage.h"
#include "world/RandomWeather.h"

namespace Vrak {

namespace {
constexpr int kDefaultGears = 6;
constexpr float kCoastForce = 250;
constexpr float kCoastSpeed = 1;  // m/s
constexpr float kYawTorque = 5000;
constexpr float kDamageSpeed = 5;  // m/s
// Damage per m/s of impact: a hit at 10 m/s passes on 8.5 when the other object is tagged Player,
// and 0.13 otherwise.
constexpr float kPlayerDamage = 0.85f;
constexpr float kOtherDamage = 0.013f;

void Show(const Ref<SceneObject>& group, bool visible) {
    if (SceneObject* o = group.get()) o->SetActive(visible);
}
}  // namespace

void Car_Controller::Start() {
    rigid = GetComponent<Rigidbody>();
    if (Rigidbody* body = rigid.get()) {
        if (COM) centerOfMass = COM->transform().localPosition();
        body->SetCenterOfMass(centerOfMass);
        body->SetDrag(0.01f);
        body->SetAngularDrag(0);
    }

    // The wheel lists and wheels_ share this order. Steering takes indexes 0 and 1, the handbrake
    // 2 and 3, and AntiRoll pairs 0 with 1 and 2 with 3; a missing wheel keeps its slot as null.
    wheeltransformList = {FL_Wheel, FR_Wheel, RL_Wheel, RR_Wheel};
    wheelcolliderList = {FL_WheelCollider, FR_WheelCollider, RL_WheelCollider, RR_WheelCollider};
    wheelsComponent.clear();
    for (size_t i = 0; i < wheelcolliderList.size(); ++i) {
        WheelCollider* wheel = wheelcolliderList[i].get();
        wheels_[i] = wheel;
        Wheels* settings = wheel ? wheel->GetComponent<Wheels>() : nullptr;
        wheelsComponent.emplace_back(settings);
        if (settings) settings->SetupWheelCollider(50, 25000, 2000);
        // A wheel without travel would divide the anti-roll by zero.
        if (wheel && wheel->suspensionDistance <= 0)
            Log::Warningf("{}: wheel {} has no suspension travel; its anti-roll counts it compressed",
                          gameObject().name(), wheel->gameObject().name());
    }

    // Must precede RecordTopSpeed, which clamps the gear between 1 and numberOfGears - 1 and
    // writes to the last entry of the table.
    if (numberOfGears < 2) {
        Log::Warningf("{}: {} gears are too few; using {}", gameObject().name(), numberOfGears, kDefaultGears);
        numberOfGears = kDefaultGears;
    }
    RecordTopSpeed();
    currentGear = 1;

    if (AudioSource* engine = engineAudioSource.get()) {
        engine->clip = engineSound;
        engine->loop = true;
        engine->Play();
    }
    if (AudioSource* nitro = nitroAudioSource.get()) {
        nitro->clip = nitroSound;
        nitro->loop = true;
        nitro->spatialBlend = 1;
        nitro->minDistance = 3;
        nitro->Stop();
    }

    // SpeedLimiter also runs for a car that is not controllable, so the limit is needed before any
    // Drive.
    speedLimit = topSpeed;
    Show(brakelightGroup, false);
    Show(ReverseLightGroup, false);
    if (HeadLightGroup) {
        RandomWeather* weather = FindObjectOfType<RandomWeather>();
        if (weather && weather->State >= 2) Show(HeadLightOff, false);  // night or rain
        else Show(HeadLightGroup, false);
    }
    if (controllable && RaceManager::instance) controllable = false;

    DamageScript = GetComponent<AIcarDamage>();
    setUp_ = true;
}

// The ceiling, the nitrous ceiling and the gear table follow the top speed as the car was
// tuned; a driver that retunes it later (a difficulty preset) gets them recorded again.
void Car_Controller::RecordTopSpeed() {
    topspeedCache = topSpeed;
    nitroTopSpeed = nitroAddedSpeed + topSpeed;
    gearSpeeds.resize(static_cast<size_t>(numberOfGears));
    // Entry i is the speed at which gear i shifts up. A top speed of 240 with 6 gears gives 0, 40,
    // 80, 120, 160 and 200, the last of which is then raised to 300.
    for (int i = 0; i < numberOfGears; ++i)
        gearSpeeds[i] = topSpeed * static_cast<float>(i) / static_cast<float>(numberOfGears);
    gearSpeeds.back() = topSpeed + 60;
    currentGear = std::clamp(currentGear, 1, numberOfGears - 1);
    ownTopSpeed_ = topSpeed;
}

void Car_Controller::FixedUpdate() {
    if (!setUp_) return;
    // Nitro changes topSpeed too but copies it to ownTopSpeed_, so a difference here comes from
    // another script. Taken for a retuning, a boost would raise the recorded ceiling again and
    // again.
    if (topSpeed != ownTopSpeed_) {
        RecordTopSpeed();
        if (!reversing) speedLimit = topSpeed;
    }
    Rigidbody* body = rigid.get();

    if (controllable) Drive();
    SpeedLimiter();

    if (body) {
        const Transform& t = transform();
        body->AddForce(-t.up() * downforce * Magnitude(body->velocity()));
        AntiRoll();
        velocityDir = t.InverseTransformDirection(body->velocity());
        // Rounded to a whole number, so 100.4 still passes a limit of 100.
        currentSpeed = std::nearbyint(Magnitude(body->velocity()) * UnitsPerMetrePerSecond());
    }

    Gears();
    if (AudioSource* engine = engineAudioSource.get()) {
        // The pitch follows the throttle: an input of 0.7 gives 1.05, while below about 0.53 it
        // rests at 0.8.
        engine->pitch = Clamp(motorInput * 1.5f, 0.8f, 1.3f);
        engine->volume = 0.7f;
    }

    for (size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider* wheel = wheels_[i];
        if (!wheel) continue;
        if (SceneObject* node = wheeltransformList[i].get()) {
            Vec3 position;
            Quat rotation;
            wheel->GetWorldPose(position, rotation);
            node->transform().SetPositionAndRotation(position, rotation);
        }
        if (Wheels* settings = wheelsComponent[i].get()) {
            WheelHit hit;
            const bool slipping = wheel->GetGroundHit(hit) && (std::fabs(hit.forwardSlip) >= forwardSlipLimit ||
                                                               std::fabs(hit.sidewaysSlip) >= sidewaySlipLimit);
            settings->shouldEmit = slipping;
        }
    }
    ownTopSpeed_ = topSpeed;
}

void Car_Controller::Drive() {
    // Above the limit nothing is written, so the zero that SpeedLimiter left on the wheels stands
    // until the car has slowed.
    if (currentSpeed <= speedLimit) {
        const float torque = reversing ? -engineTorque * brakeInput : engineTorque * motorInput;
        for (int i = 0; i < 4; ++i)
            if (Driven(i) && wheels_[i]) wheels_[i]->motorTorque = torque;
    }

    // Follows the motor torque because it clears it on the driven wheels; in the other order the
    // engine would push against the brakes.
    Brake();
    SteerHelper();
    Traction();

    // The steering lock narrows with speed: a maxSteerAngle of 40 stays 40 at rest and is 30 at
    // topSpeed, halfway to 20.
    currentSteerAngle = Lerp(maxSteerAngle, maxSteerAngle * 0.5f, currentSpeed / (2 * topSpeed));
    const float steer = Clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);
    for (int i = 0; i < 2; ++i)
        if (wheels_[i]) wheels_[i]->steerAngle = steer;

    // Braking at rest or while rolling backwards means reverse. The flag is set after the torque
    // was chosen, so the first step still brakes and the next one drives backwards with brakeInput
    // as throttle.
    if (brakeInput > 0 && velocityDir.z <= 0.01f) {
        reversing = true;
        speedLimit = maxReverseSpeed;
        Show(ReverseLightGroup, true);
    } else {
        reversing = false;
        speedLimit = topSpeed;
        Show(ReverseLightGroup, false);
    }

    Rigidbody* body = rigid.get();
    if (body && currentSpeed < speedLimit && motorInput > 0) body->AddForce(transform().forward() * boost);

    // Comes last, so a topSpeed changed by the nitrous reaches speedLimit in the next step.
    if (enableNitro) Nitro();
}

void Car_Controller::Brake() {
    Rigidbody* body = rigid.get();
    const Transform& t = transform();
    // The foot brake gives way to the handbrake from an input of 0.1 on.
    if (!reversing && brakeInput > 0 && handbrakeInput < 0.1f) {
        if (body) body->AddForce(-t.forward() * brakeForce);
        for (int i = 0; i < 4; ++i)
            if (Driven(i) && wheels_[i]) {
                wheels_[i]->brakeTorque = brakeTorque * brakeInput;
                wheels_[i]->motorTorque = 0;
            }
    } else {
        for (WheelCollider* wheel : wheels_)
            if (wheel) wheel->brakeTorque = 0;
    }

    // Runs after the foot brake so that its torque wins on the rear wheels.
    if (handbrakeInput > 0)
        for (int i = 2; i < 4; ++i)
            if (wheels_[i]) wheels_[i]->brakeTorque = handbrakeTourque * handbrakeInput;

    // A constant force against the direction of travel slows a coasting car. It ends at 1 m/s,
    // since near rest it could push the car to and fro.
    if (body && motorInput == 0 && brakeInput == 0 && Magnitude(body->velocity()) > kCoastSpeed)
        body->AddForce(t.forward() * (velocityDir.z >= 0.01f ? -kCoastForce : kCoastForce));

    if (brakelightGroup) Show(brakelightGroup, brakeInput > 0.3f);
}

// Turns the velocity along with part of the yaw made since the last step, which lessens sliding:
// with steerHelper 0.8, a yaw of 2 degrees turns it by 0.8. It needs all four wheels on the
// ground.
void Car_Controller::SteerHelper() {
    Rigidbody* body = rigid.get();
    if (!body) return;
    for (WheelCollider* wheel : wheels_) {
        WheelHit hit;
        if (!wheel || !wheel->GetGroundHit(hit) || hit.normal == Vec3(0)) return;
    }
    const float yaw = EulerYaw(transform().rotation());
    // Skips headings too far apart to be one step's turn, as after a long flight or when the angle
    // wraps from 359 to 1. The new yaw is stored regardless, so the help resumes in the next step.
    if (std::fabs(currentRotation - yaw) < 10) {
        const Quat turn = AngleAxis((yaw - currentRotation) * steerHelper * 0.5f, Vector3::up);
        body->SetVelocity(Rotate(turn, body->velocity()));
    }
    currentRotation = yaw;
}

// The rear left wheel's sideways curve is the pattern for all driven wheels; a traction of 0 gives
// a stiffness of 1.
void Car_Controller::Traction() {
    WheelCollider* rearLeft = wheels_[2];
    if (!rearLeft) return;
    WheelFrictionCurve curve = rearLeft->sidewaysFriction;
    curve.stiffness = traction + 1;
    for (int i = 0; i < 4; ++i)
        if (Driven(i) && wheels_[i]) wheels_[i]->sidewaysFriction = curve;
}

void Car_Controller::Nitro() {
    const float dt = Time::deltaTime();
    AudioSource* sound = nitroAudioSource.get();
    if (usingNitro && nitroCapacity > 0 && motorInput > 0) {
        topSpeed = nitroTopSpeed;
        nitroCapacity = MoveTowards(nitroCapacity, 0, nitroDepletionRate * dt);
        if (Rigidbody* body = rigid.get())
            body->AddForce(transform().forward() * nitroStrength, ForceMode::Acceleration);
        if (sound) {
            if (!sound->isPlaying()) sound->Play();
            sound->volume = Lerp(sound->volume, 1, dt * 2);
            sound->pitch = Lerp(sound->pitch, 1.5f, dt * 2);
        }
    } else {
        // Faded instead of stopped, so the next boost swells from a sound that is still running.
        if (sound) {
            sound->volume = Lerp(sound->volume, 0, dt * 2);
            sound->pitch = Lerp(sound->pitch, 1, dt * 2);
        }
        topSpeed = topspeedCache;
        // Refills towards 1 while usingNitro is off; holding it on with an empty tank gains
        // nothing.
        if (!usingNitro && nitroRegenerationRate > 0)
            nitroCapacity = MoveTowards(nitroCapacity, 1, nitroRegenerationRate * dt);
    }
    ownTopSpeed_ = topSpeed;
}

void Car_Controller::SpeedLimiter() {
    Rigidbody* body = rigid.get();
    if (!body || currentSpeed <= speedLimit) return;
    // Cuts to the limit at once and keeps the direction. The division turns the limit into m/s:
    // with 3.6 units per m/s, 180 would become 50.
    body->SetVelocity(Normalized(body->velocity()) * (speedLimit / UnitsPerMetrePerSecond()));
    for (int i = 0; i < 4; ++i)
        if (Driven(i) && wheels_[i]) wheels_[i]->motorTorque = 0;
}

void Car_Controller::AntiRoll() {
    Rigidbody* body = rigid.get();
    // 0 is a fully compressed spring, 1 a fully extended one or a wheel in the air. Ground 0.4
    // below the wheel's origin, with radius 0.3 and suspension 0.2, gives 0.5. If the right wheel
    // then hangs free, antiRoll is -0.5 times antiRollAmount and the left side is pushed up.
    auto travel = [](const WheelCollider& wheel, const WheelHit& hit, bool grounded) {
        if (!grounded) return 1.0f;
        if (wheel.suspensionDistance <= 0) return 0.0f;
        return (-wheel.transform().InverseTransformPoint(hit.point).y - wheel.radius) / wheel.suspensionDistance;
    };
    for (int pair = 0; pair < 2; ++pair) {
        WheelCollider* left = wheels_[pair * 2];
        WheelCollider* right = wheels_[pair * 2 + 1];
        if (!left || !right) continue;
        WheelHit hitLeft, hitRight;
        const bool groundedLeft = left->GetGroundHit(hitLeft);
        const bool groundedRight = right->GetGroundHit(hitRight);
        const float antiRoll = (travel(*left, hitLeft, groundedLeft) - travel(*right, hitRight, groundedRight)) *
                               antiRollAmount;
        if (groundedLeft)
            body->AddForceAtPosition(left->transform().up() * -antiRoll, left->transform().position());
        if (groundedRight)
            body->AddForceAtPosition(right->transform().up() * antiRoll, right->transform().position());
        // Added once a step, with the rear pair, to help the car turn under throttle.
        if (pair == 1 && groundedLeft && groundedRight && currentSpeed > 5)
            body->AddRelativeTorque(Vec3(0, steerInput * motorInput * kYawTorque, 0));
    }
}

void Car_Controller::Gears() {
    if (gearSpeeds.empty()) return;
    const int last = static_cast<int>(gearSpeeds.size()) - 1;
    currentGear = std::clamp(currentGear, 1, last);
    WheelCollider* frontLeft = wheels_[0];
    // Shifts at most one gear a step. Gear 2 shifts up at entry 2 and gear 3 down just below it,
    // so the second test does not undo the first. The rpm test prevents upshifts while rolling
    // backwards.
    if (currentSpeed >= gearSpeeds[currentGear] && frontLeft && frontLeft->rpm() > 0)
        currentGear = std::min(currentGear + 1, last);
    if (currentSpeed < gearSpeeds[currentGear - 1]) currentGear = std::max(currentGear - 1, 1);
}

void Car_Controller::OnCollisionEnter(const Collision& collision) {
    const float speed = Magnitude(collision.relativeVelocity);
    AIcarDamage* damage = DamageScript.get();
    // Contacts below 5 m/s do no damage; exactly 5 counts.
    if (speed < kDamageSpeed || !damage) return;
    // The other car's tag sits on its body's object, whichever of its colliders was hit.
    SceneObject* other = collision.rigidbody ? &collision.rigidbody->gameObject() : collision.gameObject.get();
    const bool player = other && other->CompareTag("Player");
    damage->Damage(speed * (player ? kPlayerDamage : kOtherDamage));
}

}  // namespace Vrak
