/*
 * Simulates an arcade car on top of wheel colliders. Update handles per-frame input, horn and
 * engine sound; FixedUpdate runs the driving chain: inputs, wheel and road speeds, traction cut,
 * gears, turbo, nitrous, engine revs, wheel forces, then helpers, drag, backfires, drift and
 * resets. The steps share state through members such as `direction`, `changingGear`, `cutGas`,
 * `burningNOS` and `tractionCut_`, so their order matters. Awake must have recorded the base tyre
 * grip and built the torque curve and gears before the first step. Game-specific reactions leave
 * through the hooks.
 */
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collision.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleSettings.h"

namespace tolvan {

// Fallback hooks shared by all cars. Call looks at the car's own slot first, so a car can replace
// one hook and still use the shared ones for the rest.
VehicleHooks VehicleController::gameHooks;

namespace {
constexpr float kCurveEnd = 1.1f;       // the torque curve reaches 0 at this share of the maximum revs
constexpr float kLimiterCut = 1.05f;    // the limiter cuts the fuel at this share
constexpr float kLimiterHold = 0.1f;    // seconds the fuel stays cut
constexpr float kRevUpRate = 6000;      // rpm per second with the clutch open
constexpr float kRevDownRate = 3500;
constexpr float kLaunchGrip = 0.9f;    // traction control's drive limit, as a share of the force the tyre holds
constexpr float kFollowRate = 25000;    // rpm per second the engine follows the wheels
constexpr float kRearBrakeShare = 0.7f;
constexpr float kEngineBraking = 0.08f;  // share of the engine torque that holds a coasting car
constexpr float kDriftSlip = 0.25f;
constexpr float kMsToKmh = 3.6f;

// Moves towards the target by at most `maxDelta` and stops exactly on it, so a large time step
// cannot overshoot. `maxDelta` must not be negative.
float Approach(float value, float target, float maxDelta) {
    if (value < target) return std::min(value + maxDelta, target);
    return std::max(value - maxDelta, target);
}

// AWD drives both axles. Otherwise the axle must match the type: front wheels for FWD, rear wheels
// for the remaining type.
bool Driven(VehicleController::DriveType type, bool front) {
    return type == VehicleController::DriveType::AWD || front == (type == VehicleController::DriveType::FWD);
}
}  // namespace

// Runs the hook in the given slot, the car's own before the shared one. With neither set, a void
// hook does nothing and the others return a default value: `resetPlace` then reads as false and
// ResetCar picks the place itself.
template <typename Hook, typename... Args>
auto VehicleController::Call(Hook VehicleHooks::*slot, Args&&... args) {
    const Hook& own = hooks.*slot;
    const Hook& hook = own ? own : gameHooks.*slot;
    using Result = decltype(hook(std::forward<Args>(args)...));
    if constexpr (std::is_void_v<Result>) {
        if (hook) hook(std::forward<Args>(args)...);
    } else {
        return hook ? hook(std::forward<Args>(args)...) : Result{};
    }
}

void VehicleController::Awake() {
    rigid_ = GetComponent<Rigidbody>();
    vibration = Settings::GetInt("Vibration", 0);
    // Applied before the steering share and tyre grip are recorded below, so what it changes on
    // the car is part of those base values.
    VehicleSettings::Instance().ApplyBehavior(*this);
    // Remembered so SetSteeringAngle can keep the proportion: with 40 and 10 degrees the share is
    // 0.25, and a new angle of 32 gives 8 at high speed.
    highSpeedShare_ = steerAngle > 0 ? highspeedsteerAngle / steerAngle : 0;
    auto ws = wheels();
    // WheelForces overwrites the collider's stiffness on each step, so the base has to be kept
    // here; scaling the live value would compound step after step.
    for (size_t i = 0; i < ws.size(); ++i)
        if (ws[i] && ws[i]->collider()) sidewaysStiffness_[i] = ws[i]->collider()->sidewaysFriction.stiffness;
    ReCreateEngineTorqueCurve();
    ApplyCenterOfMass();
    engineRPM = minEngineRPM;
    Call(&VehicleHooks::onWake, *this);
}

void VehicleController::Start() {
    // ResetCar returns the car here when it falls out of the world and no hook names a place.
    startPose_ = transform().worldPose();
    StartCoroutine(Settle());
}

Routine VehicleController::Settle() {
    co_await Wait(0.1f);
    Call(&VehicleHooks::onSettled, *this);
}

std::array<VehicleWheel*, 4> VehicleController::wheels() const {
    return {FrontLeftWheel.get(), FrontRightWheel.get(), RearLeftWheel.get(), RearRightWheel.get()};
}

// Fills the table of torque shares over 0 to 1.1 times the maximum revs, then rebuilds the gears,
// which depend on the same revs. Call it again after changing the engine's rev range. The peak is
// kept at least 1 rpm above idle, so the divisions below stay valid even when the settings
// contradict each other.
void VehicleController::ReCreateEngineTorqueCurve() {
    const float peak = std::clamp(maxEngineTorqueAtRPM, minEngineRPM + 1, std::max(maxEngineRPM, minEngineRPM + 2));
    for (int i = 0; i < kTorqueCurvePoints; ++i) {
        const float rpm = maxEngineRPM * kCurveEnd * static_cast<float>(i) / (kTorqueCurvePoints - 1);
        float t;
        if (rpm <= peak) {
            // Rises along a quarter sine from 0.55 at 0 rpm to 1 at the peak.
            t = 0.55f + 0.45f * std::sin(0.5f * 3.14159265f * rpm / peak);
        } else if (rpm <= maxEngineRPM) {
            // Falls slowly at first, then faster, to 0.65 at the maximum. With a peak at 5000 and
            // a maximum of 7000, 6000 rpm gives x = 0.5 and a share of 0.9125.
            const float x = (rpm - peak) / std::max(maxEngineRPM - peak, 1.0f);
            t = 1.0f - 0.35f * x * x;
        } else {
            // Past the maximum the share drops in a straight line from 0.65 to 0; with a maximum
            // of 7000 it is 0.325 at 7350 and 0 at 7700.
            t = 0.65f * std::max(0.0f, 1.0f - (rpm - maxEngineRPM) / (maxEngineRPM * (kCurveEnd - 1.0f)));
        }
        torqueCurve_[static_cast<size_t>(i)] = t;
    }
    InitGears();
}

float VehicleController::torqueAt(float rpm) const {
    if (maxEngineRPM <= 0) return 0;
    const float x = Clamp01(rpm / (maxEngineRPM * kCurveEnd)) * (kTorqueCurvePoints - 1);
    // Capped at the last but one point so that `i + 1` stays inside the table; at the end of the
    // curve `f` becomes 1 and the last entry is used.
    const int i = std::min(static_cast<int>(x), kTorqueCurvePoints - 2);
    const float f = x - static_cast<float>(i);
    const float t = torqueCurve_[static_cast<size_t>(i)] * (1 - f) + torqueCurve_[static_cast<size_t>(i + 1)] * f;
    return engineTorque * t;
}

void VehicleController::InitGears() {
    totalGears = std::clamp(totalGears, 1, kMaxGears);
    float radius = 0.34f;
    if (auto* w = RearLeftWheel.get(); w && w->collider()) radius = w->collider()->radius;
    // Top gear turns the maximum revs into the top speed; lower gears spread geometrically.
    const float wheelRpmAtTop = std::max(maxspeed / kMsToKmh, 1.0f) / std::max(radius, 0.05f) * 9.5492966f;
    // With 240 km/h, a 0.34 m wheel, 7000 rpm and a final ratio of 3.5, the wheel turns at about
    // 1872 rpm and the top ratio is about 1.07.
    const float top = maxEngineRPM / wheelRpmAtTop / std::max(finalRatio, 0.1f);
    const int n = totalGears;
    // Five gears give a spread of 2.8 and exponents 1, 0.75, 0.5, 0.25 and 0, so first gear is 2.8
    // times the top ratio and neighbours differ by a factor of about 1.29. Slots beyond the last
    // gear hold the top ratio.
    const float spread = 1.0f + 0.45f * static_cast<float>(n - 1);
    for (int i = 0; i < kMaxGears; ++i) {
        const float exponent = n > 1 ? static_cast<float>(std::max(n - 1 - i, 0)) / static_cast<float>(n - 1) : 0.0f;
        gearRatios_[static_cast<size_t>(i)] = top * std::pow(spread, exponent);
    }
    currentGear = std::min(currentGear, n - 1);
}

float VehicleController::gearRatio(int gear) const {
    return gearRatios_[static_cast<size_t>(std::clamp(gear, 0, kMaxGears - 1))];
}

// Blends linearly from the full angle at standstill to the high-speed angle: with 40 and 10
// degrees and a threshold of 100, the limit at 50 km/h is 25. A threshold of 0 or less gives the
// high-speed angle at once.
float VehicleController::steerLimit() const {
    const float t = highspeedsteerAngleAtspeed > 0 ? Clamp01(speed / highspeedsteerAngleAtspeed) : 1.0f;
    return steerAngle + (highspeedsteerAngle - steerAngle) * t;
}

void VehicleController::SetSteeringAngle(float angle) {
    steerAngle = angle;
    highspeedsteerAngle = angle * highSpeedShare_;
}

void VehicleController::SetFrontSuspensionsDampers(float damper) {
    for (auto* w : {FrontLeftWheel.get(), FrontRightWheel.get()})
        if (w && w->collider()) w->collider()->suspensionSpring.damper = damper;
}

void VehicleController::SetRearSuspensionsDampers(float damper) {
    for (auto* w : {RearLeftWheel.get(), RearRightWheel.get()})
        if (w && w->collider()) w->collider()->suspensionSpring.damper = damper;
}

void VehicleController::SetFrontSuspensionsSprings(float spring) {
    for (auto* w : {FrontLeftWheel.get(), FrontRightWheel.get()})
        if (w && w->collider()) w->collider()->suspensionSpring.spring = spring;
}

void VehicleController::SetRearSuspensionsSprings(float spring) {
    for (auto* w : {RearLeftWheel.get(), RearRightWheel.get()})
        if (w && w->collider()) w->collider()->suspensionSpring.spring = spring;
}

// Works from the current centre, so repeated calls add up.
void VehicleController::MoveCenterOfMassDown(float h) {
    centerOfMass.y -= h;
    ApplyCenterOfMass();
}

void VehicleController::ApplyCenterOfMass() {
    if (Rigidbody* rb = rigid_.get()) rb->SetCenterOfMass(centerOfMass);
}

void VehicleController::ReInitSounds() {
    AudioSource* s = engineSound.get();
    if (!s) return;
    s->loop = true;
    s->pitch = minEngineSoundPitch;
    s->volume = minEngineSoundVolume;
    // The check lets this be called again without restarting a sound that is already running.
    if (s->clip && !s->isPlaying()) s->Play();
}

std::string_view VehicleController::speedUnitName() const { return VehicleSettings::Instance().speedUnitName(); }

float VehicleController::displaySpeed() const { return VehicleSettings::Instance().ToDisplaySpeed(speed); }

bool VehicleController::IsLocalDriver() const {
    if (readOwnInputs) return true;
    if (!CompareTag("Player")) return false;
    // Online every player's car carries the tag; only the one this device owns is driven here.
    const NetworkView* view = GetComponent<NetworkView>();
    return !view || view->IsMine();
}

// Splits one axis into two pedals, so gas and brake are not both pressed: -0.6 gives gas 0 and
// brake 0.6.
void VehicleController::ReadOwnInputs() {
    const float vertical = Input::GetAxis("Vertical");
    gasInput = Clamp01(vertical);
    brakeInput = Clamp01(-vertical);
    steerInput = Input::GetAxis("Horizontal");
    handbrakeInput = Input::GetButton("Jump") ? 1.0f : 0.0f;
    boostInput = Input::GetButton("Fire1") ? 1.0f : 0.0f;
}

void VehicleController::Update() {
    if (readOwnInputs) ReadOwnInputs();
    // A requested horn is kept until the next Update and then consumed, so one request or key
    // press sounds once and `hornInput` is true for that frame only.
    const bool pressed = hornRequested_ || (IsLocalDriver() && Input::GetButtonDown("Hupe"));
    hornRequested_ = false;
    hornInput = pressed;
    if (pressed) {
        ++hornPresses_;
        Call(&VehicleHooks::onHorn, *this);
    }
    EngineSound(canControl ? (direction == 1 ? gasInput : brakeInput) : 0.0f);
}

void VehicleController::FixedUpdate() {
    Rigidbody* rb = rigid_.get();
    if (!rb) return;  // not simulated: its fields are whoever sets them
    const float dt = Time::deltaTime();
    const Transform& t = transform();
    const Vec3 velocity = rb->velocity();
    const float metres = Magnitude(velocity);
    speed = metres * kMsToKmh;
    const float forwardSpeed = Dot(velocity, t.forward());

    float gas = 0, steer = 0, handbrake = 0, boost = 0;
    // Read outside the `canControl` block on purpose of the flow below: a car without control gets
    // zero gas and steering but can still be braked.
    const float brake = Clamp01(EffectiveBrake());
    if (canControl) {
        gas = Clamp01(gasInput);
        // An aid that brakes lifts the driver's foot as much: brakes against a full throttle barely slow the car.
        if (brakeInput == 0 && aidBrakeInput > 0) gas *= 1.0f - Clamp01(aidBrakeInput);
        steer = std::clamp(EffectiveSteer(), -1.0f, 1.0f);
        handbrake = Clamp01(handbrakeInput);
        boost = boostInput;
    }

    int driven = 0;
    float spin = 0;
    isGrounded = false;
    auto ws = wheels();
    for (size_t i = 0; i < ws.size(); ++i) {
        WheelCollider* wc = ws[i] ? ws[i]->collider() : nullptr;
        if (!wc) continue;
        isGrounded = isGrounded || wc->isGrounded();
        if (Driven(driveType, i < 2)) {
            spin += std::fabs(wc->rpm());
            ++driven;
        }
    }
    // Mean spin of the driven wheels, which the engine follows while the clutch is closed. Without
    // a driven wheel collider it is estimated from the road speed.
    wheelRPM_ = driven > 0 ? spin / static_cast<float>(driven) : std::fabs(forwardSpeed) / 0.34f * 9.5492966f;
    // Shifts follow the road speed, so a spinning wheel does not run the gearbox up.
    float radius = 0.34f;
    if (VehicleWheel* w = RearLeftWheel.get(); w && w->collider()) radius = std::max(w->collider()->radius, 0.05f);
    roadRPM_ = std::fabs(forwardSpeed) / radius * 9.5492966f;
    Traction(dt);

    // Gears comes before the rest of the chain because it may flip `direction`, which decides
    // below which pedal drives, and may open the clutch for this step.
    Gears(dt, gas, brake, forwardSpeed);
    // In reverse the brake pedal drives and the gas pedal stops.
    const bool reversing = canControl && direction == -1;
    const float drive = reversing ? brake : gas;
    const float stop = reversing ? gas : brake;

    Turbo(dt, drive);
    Nitrous(dt, drive, boost);
    Engine(dt, drive);
    WheelForces(drive, stop, handbrake, steer, dt);
    // Skipped while the handbrake is pulled, since the helper would pull the velocity back into
    // line and end the slide it starts.
    if (isGrounded && handbrake < 0.1f) Helpers(steer);

    // Downforce grows linearly with speed and acts along the car's own down axis; drag grows with
    // the square, as the velocity is multiplied by its own length.
    rb->AddForce(-t.up() * (downForce * metres) - velocity * (airDrag * metres));
    Backfires(drive);
    // Stored only after Turbo has run, which compares it with the new value to notice a lifted
    // pedal.
    lastGas_ = drive;

    drifting = RearSidewaysSlip() > kDriftSlip;
    TellDriftPoint();
    CheckResets(dt);
    Call(&VehicleHooks::onPhysicsStep, *this);
}

// Chooses the direction, then finishes or starts a shift. Reverse needs a firm brake, hardly any
// gas and less than 0.5 m/s forward, and gas brings the car back once it rolls backwards slower
// than 0.5 m/s; a car without control returns to forward by itself. Reverse uses gear 0.
void VehicleController::Gears(float dt, float gas, float brake, float forwardSpeed) {
    if (canControl) {
        if (direction == 1 && brake > 0.5f && gas < 0.1f && forwardSpeed < 0.5f) {
            direction = -1;
            currentGear = 0;
            // Drops a shift in progress; its target gear would otherwise be engaged while
            // reversing.
            changingGear = false;
        } else if (direction == -1 && gas > 0.1f && forwardSpeed > -0.5f) {
            direction = 1;
            currentGear = 0;
        }
    } else if (direction == -1 && forwardSpeed > -0.5f) {
        direction = 1;
    }

    if (changingGear) {
        gearTimer_ -= dt;
        if (gearTimer_ <= 0) {
            currentGear = targetGear_;
            changingGear = false;
        }
        // No new shift is considered until the running one ends, including the step that completes
        // it.
        return;
    }
    if (direction != 1 || NGear) return;
    const float wheelEngine = roadRPM_ * gearRatio(currentGear) * finalRatio;
    auto shift = [&](int gear) {
        targetGear_ = gear;
        gearTimer_ = gearShiftingDelay;
        // Without a delay there is no open-clutch phase and the gear changes at once.
        changingGear = gearShiftingDelay > 0;
        if (!changingGear) currentGear = gear;
    };
    // Gas and forward motion are required, so a coasting car holds its gear instead of shifting
    // up.
    if (currentGear < totalGears - 1 && gas > 0.1f && forwardSpeed > 1.0f &&
        wheelEngine >= gearShiftUpRPM * maxEngineRPM) {
        shift(currentGear + 1);
    } else if (currentGear > 0 && wheelEngine <= gearShiftDownRPM * maxEngineRPM &&
               roadRPM_ * gearRatio(currentGear - 1) * finalRatio < 0.95f * gearShiftUpRPM * maxEngineRPM) {
        // Taken only if the lower gear would stay below 95% of the upshift point. With upshifts at
        // 6300 rpm that limit is 5985; without the gap the box could shift down and straight up
        // again.
        shift(currentGear - 1);
    }
}

// Updates `engineRPM` and the fuel cut that WheelForces and Backfires read later in the same step.
// With the clutch open the revs follow the pedal; in gear they follow the driven wheels, but not
// below the launch revs.
void VehicleController::Engine(float dt, float gas) {
    if (cutTimer_ > 0) cutTimer_ -= dt;
    cutGas = cutTimer_ > 0;
    const float throttle = cutGas ? 0.0f : gas;
    const bool clutchOpen = NGear || changingGear;
    // The limiter needs headroom: it cuts at 1.05 times the maximum, which revs capped at the
    // maximum would not reach.
    const float ceiling = useRevLimiter ? maxEngineRPM * kCurveEnd : maxEngineRPM;
    if (clutchOpen) {
        const float target = minEngineRPM + (ceiling - minEngineRPM) * throttle;
        engineRPM = Approach(engineRPM, target, (target > engineRPM ? kRevUpRate : kRevDownRate) * dt);
    } else {
        // With idle at 1000 and a maximum of 7000, full throttle holds the launch revs at 3500
        // until the wheels ask for more.
        const float wheelEngine = wheelRPM_ * gearRatio(currentGear) * finalRatio;
        // The clutch slips below the launch revs, so a car pulling away never stalls.
        const float launch = minEngineRPM + (0.5f * maxEngineRPM - minEngineRPM) * throttle;
        engineRPM = Approach(engineRPM, std::max(wheelEngine, launch), kFollowRate * dt);
    }
    engineRPM = std::clamp(engineRPM, 0.0f, ceiling);
    if (useRevLimiter && engineRPM >= kLimiterCut * maxEngineRPM) {
        engineRPM = kLimiterCut * maxEngineRPM;
        cutTimer_ = kLimiterHold;
        cutGas = true;
    }
}

void VehicleController::WheelForces(float drive, float stop, float handbrake, float steer, float dt) {
    auto ws = wheels();
    const float limit = steerLimit();
    // The rate scales with the limit, so going from centre to full lock takes `1 / steeringSpeed`
    // seconds for limits of 1 degree or more.
    steerWheelsAngle = Approach(steerWheelsAngle, steer * limit, steeringSpeed * std::max(limit, 1.0f) * dt);
    // The limit can shrink faster than the wheels turn back while the car accelerates, so the
    // angle is also cut to it directly.
    steerWheelsAngle = std::clamp(steerWheelsAngle, -limit, limit);

    const bool clutchOpen = NGear || changingGear;
    const float topSpeed = burningNOS ? maxspeed * 1.1f : maxspeed;
    // At the top speed only the drive is cut and no brake is applied; nitrous raises the forward
    // limit by 10%.
    const bool overSpeed = direction == 1 ? speed >= topSpeed : speed >= maxReverseSpeed;
    float engineOut = 0;
    if (!clutchOpen && !cutGas && !overSpeed && drive > 0) {
        float boost = 1.0f;
        // `turboBoost` runs up to 30, where the full share applies: a share of 0.3 at a boost of
        // 15 multiplies the torque by 1.15.
        if (useTurbo) boost += turboTorqueShare * turboBoost / 30.0f;
        if (burningNOS) boost += NoSTorqueShare;
        engineOut = torqueAt(engineRPM) * drive * boost * (1.0f - tractionCut_);
    }
    const float ratio = gearRatio(currentGear) * finalRatio;
    int driven = 0;
    for (size_t i = 0; i < ws.size(); ++i)
        if (ws[i] && ws[i]->collider() && Driven(driveType, i < 2)) ++driven;
    const float share = driven > 0 ? 1.0f / static_cast<float>(driven) : 0.0f;
    const float perWheel = engineOut * ratio * static_cast<float>(direction) * share;
    // A closed throttle in gear holds the car back a little, as a real engine does.
    const float engineHold = (!clutchOpen && drive < 0.05f) ? kEngineBraking * engineTorque * ratio * share : 0.0f;
    const float spinning = rigid_ ? std::fabs(rigid_->angularVelocity().y) : 0.0f;
    for (size_t i = 0; i < ws.size(); ++i) {
        WheelCollider* wc = ws[i] ? ws[i]->collider() : nullptr;
        if (!wc) continue;
        const bool front = i < 2;
        const bool isDriven = Driven(driveType, front);
        float torque = isDriven ? perWheel : 0.0f;
        // Traction control also keeps the drive within what the tyre can put down on its
        // load: just under its peak while it grips, and under what a spinning tyre holds
        // once it spins, so the wheel comes back to grip. A launch at full throttle then
        // pulls away instead of spinning the tyres at half their grip for seconds.
        WheelHit hit;
        if (useTCS && isDriven && direction == 1 && torque > 0 && wc->GetGroundHit(hit) && hit.force > 0) {
            const auto& curve = wc->forwardFriction;
            const bool spinningUp = -hit.forwardSlip > curve.extremumSlip;
            // A point on the tyre's friction curve, not the per-wheel drive share of the same name
            // outside this block.
            const float share = spinningUp ? std::min(curve.asymptoteValue, curve.extremumValue) : curve.extremumValue;
            // Tyre force times radius gives the torque limit. With a load of 3000, a curve value
            // and stiffness of 1 and a 0.34 radius it is 0.9 * 3000 * 0.34 = 918.
            torque = std::min(torque, kLaunchGrip * hit.force * share * curve.stiffness * wc->radius);
        }
        wc->motorTorque = torque;
        float b = stop * brakeTorque * (front ? 1.0f : kRearBrakeShare);
        if (isDriven) b += engineHold;
        float grip = sidewaysStiffness_[i];
        if (!front) {
            b += handbrake * handbrakeTorque;
            // Blends from normal grip to `handbrakeRearGrip`: a value of 0.5 leaves half the grip
            // with the lever fully pulled and three quarters at half pull.
            grip *= 1.0f + (handbrakeRearGrip - 1.0f) * handbrake;
        } else {
            wc->steerAngle = steerWheelsAngle;
            // The traction helper eases the front grip while the car spins, against snap oversteer.
            if (useTractionHelper) grip *= 1.0f - Clamp01(tractionHelperStrength * spinning);
        }
        wc->brakeTorque = b;
        wc->sidewaysFriction.stiffness = grip;
    }
}

void VehicleController::Traction(float dt) {
    float spin = 0;
    auto ws = wheels();
    for (size_t i = 0; i < ws.size(); ++i) {
        WheelHit hit;
        if (ws[i] && ws[i]->collider() && Driven(driveType, i < 2) && ws[i]->collider()->GetGroundHit(hit))
            spin = std::max(spin, -hit.forwardSlip);
    }
    // Traction control eases the torque while a driven wheel spins and gives it back once it grips.
    const bool spinning = useTCS && direction == 1 && spin > TCSSlip;
    tractionCut_ = Clamp(tractionCut_ + (spinning ? 4.0f : -2.0f) * dt, 0.0f, TCSStrength);
}

void VehicleController::Helpers(float steer) {
    Rigidbody* rb = rigid_.get();
    if (!useSteeringHelper || !rb || speed < 5) return;
    const Vec3 v = rb->velocity();
    const Vec3 flat{v.x, 0, v.z};
    Vec3 heading = transform().forward();
    heading.y = 0;
    if (SqrMagnitude(flat) < 1e-4f || SqrMagnitude(heading) < 1e-4f) return;
    // Flipped in reverse, so the helper lines the velocity up with the car's tail.
    heading = Normalized(heading) * static_cast<float>(direction);
    // The linear helper turns the velocity a share of the way towards the heading.
    const float angle = SignedAngle(flat, heading, Vector3::up);
    // Beyond 45 degrees the car is left to slide. Below that, a strength of 0.5 turns the velocity
    // by 5% of the angle per step, 1 degree out of 20; vertical speed is kept.
    if (std::fabs(angle) < 45) {
        const Quat turn = AngleAxis(angle * steerHelperLinearVelStrength * 0.1f, Vector3::up);
        rb->SetVelocity(Rotate(turn, flat) + Vec3(0, v.y, 0));
    }
    // The angular helper calms the yaw the driver does not ask for.
    if (std::fabs(steer) < 0.1f) {
        Vec3 w = rb->angularVelocity();
        w.y *= 1.0f - Clamp01(steerHelperAngularVelStrength * 0.1f);
        rb->SetAngularVelocity(w);
    }
}

// Builds boost towards a target set by the pedal and the revs, and releases it when the pedal is
// lifted. It runs before Engine, so `cutGas` here is the previous step's.
void VehicleController::Turbo(float dt, float gas) {
    if (!useTurbo) {
        turboBoost = 0;
        return;
    }
    const float target = (NGear || changingGear || cutGas) ? 0.0f : 30.0f * gas * Clamp01(rpmNormalized() * 1.2f);
    // Full boost takes a second to build and a third of that to fall away.
    turboBoost = Approach(turboBoost, target, (target > turboBoost ? 30.0f : 90.0f) * dt);
    // Fires when the gas drops from at least 0.5 to under 0.1 between two steps. Zeroing the boost
    // keeps the blow-off from repeating.
    if (lastGas_ >= 0.5f && gas < 0.1f && turboBoost > 10) {
        turboBoost = 0;
        if (!turboBlowOffClips.empty()) {
            const auto index = static_cast<size_t>(std::clamp(turboLevel, 0, static_cast<int>(turboBlowOffClips.size()) - 1));
            if (AudioSource* s = turboSound.get(); s && turboBlowOffClips[index]) s->PlayOneShot(turboBlowOffClips[index]);
        }
        if (useRevFlames && engineRPM > maxEngineRPM - 1500) Backfire(BackfireCause::TurboBlowOff, true, true);
    }
}

void VehicleController::Nitrous(float dt, float gas, float boost) {
    // Needs more than 5 left in the tank, so burning ends near that mark, not at empty. The flag
    // is set before WheelForces, which adds the torque in the same step.
    burningNOS = useNOS && canControl && boost >= 0.5f && gas >= 0.8f && NoS > 5;
    if (burningNOS) {
        NoS = std::max(0.0f, NoS - NoSConsumption * dt);
        nosIdle_ = 0;
        if (AudioSource* s = nosSound.get(); s && !s->isPlaying()) s->Play();
        Call(&VehicleHooks::onNitrous, *this);
        return;
    }
    // Time since the last burn; refilling starts only after the delay, and another burn starts the
    // count again.
    nosIdle_ += dt;
    if (nosIdle_ >= NoSRegenerateDelay) NoS = std::min(100.0f, NoS + NoSRegenerateRate * dt);
    if (AudioSource* s = nosSound.get(); s && s->isPlaying()) s->Stop();
}

bool VehicleController::BackfireSuppressed() const {
    const auto& own = hooks.backfireSuppressed;
    const auto& hook = own ? own : gameHooks.backfireSuppressed;
    return hook && hook(*this);
}

void VehicleController::Backfires(float gas) {
    const bool limiterCut = cutGas && !wasCutting_;
    // Updated before the early returns, so a cut is reported once at its start and a suppressed
    // one is not reported later.
    wasCutting_ = cutGas;
    const bool decelerating = decelerationFlameMode > 0 && gas < 0.1f && speed >= 5 && engineRPM > maxEngineRPM / 3;
    const bool limiterFlames = limiterCut && useRevLimiter && useExhaustFlame && direction == 1;
    if (!limiterFlames && !decelerating) return;
    if (BackfireSuppressed()) return;
    if (limiterFlames) Backfire(BackfireCause::RevLimiter, true, true);
    if (!decelerating) return;
    const AudioSource* s = backfireSource.get();
    // A playing clip spaces the bangs out. Modes 1 and 2 wait for it entirely, while the default
    // case emits flames on each step and only holds back the sound.
    const bool quiet = !s || !s->isPlaying();
    switch (decelerationFlameMode) {
        case 1:
            if (quiet) Backfire(BackfireCause::Deceleration, false, true);
            break;
        case 2:
            if (quiet) Backfire(BackfireCause::Deceleration, true, true);
            break;
        default:
            Backfire(BackfireCause::Deceleration, true, quiet);
            break;
    }
}

// The hook fires only with flames, and before the sound checks, so a car without a backfire source
// or clips still shows flames and reports them.
void VehicleController::Backfire(BackfireCause cause, bool flames, bool sound) {
    if (flames) {
        for (auto& flame : exhaustFlames)
            if (ParticleSystem* p = flame.get()) p->Emit(3);
        Call(&VehicleHooks::onBackfire, *this, cause);
    }
    if (!sound) return;
    AudioSource* s = backfireSource.get();
    const auto& clips = VehicleSettings::Instance().BackfireClipsFor(engineLevel);
    if (!s || clips.empty()) return;
    const auto& clip = clips[static_cast<size_t>(Rand::Range(0, static_cast<int>(clips.size())))];
    if (!clip) return;
    s->clip = clip;
    s->Play();
}

void VehicleController::EngineSound(float gas) {
    AudioSource* s = engineSound.get();
    if (!s) return;
    s->pitch = minEngineSoundPitch + (maxEngineSoundPitch - minEngineSoundPitch) * Clamp01(rpmNormalized());
    s->volume = minEngineSoundVolume + (maxEngineSoundVolume - minEngineSoundVolume) * Clamp01(gas);
}

// The larger slip of the two rear wheels; a wheel off the ground adds nothing, so an airborne car
// does not count as drifting.
float VehicleController::RearSidewaysSlip() const {
    float slip = 0;
    for (const VehicleWheel* w : {RearLeftWheel.get(), RearRightWheel.get()}) {
        WheelHit hit;
        if (w && w->collider() && w->collider()->GetGroundHit(hit)) slip = std::max(slip, std::fabs(hit.sidewaysSlip));
    }
    return slip;
}

void VehicleController::TellDriftPoint() {
    Component* target = DriftPoint.get();
    // The cast is repeated only when the target changes. An empty target, or one that is no
    // DriftReceiver, gives null and is skipped.
    if (target != driftTarget_) {
        driftTarget_ = target;
        driftReceiver_ = dynamic_cast<DriftReceiver*>(target);
    }
    // Drift points count only while the car drives forward.
    if (driftReceiver_ && direction == 1) driftReceiver_->SetDrifting(drifting);
}

void VehicleController::CheckResets(float dt) {
    const Transform& t = transform();
    if (t.position().y < fallOutHeight) {
        ResetCar(ResetCause::FellOut);
        return;
    }
    const float roll = t.eulerAngles().z;
    // With angles counted from 0 to 360, this range means tilted by more than 60 degrees to either
    // side. A single step upright or at 5 km/h or more restarts the timer.
    if (roll > 60 && roll < 300 && speed < 5) {
        rollTimer_ += dt;
        if (rollTimer_ >= rollResetDelay) ResetCar(ResetCause::RolledOver);
    } else {
        rollTimer_ = 0;
    }
}

// Asks the hook for a place first. Without one, a rolled car is lifted 2 units and keeps only its
// yaw, which sets it upright. `onReset` runs last, when the car already stands at its new place.
void VehicleController::ResetCar(ResetCause cause) {
    Transform& t = transform();
    Pose place;
    if (!Call(&VehicleHooks::resetPlace, *this, cause, place)) {
        if (cause == ResetCause::RolledOver) {
            place.position = t.position() + Vector3::up * 2.0f;
            place.rotation = Euler(0, t.eulerAngles().y, 0);
        } else {
            Log::Warningf("{} fell out of the world with nowhere to go: back to its start", name());
            place = startPose_;
        }
    }
    // Speeds are cleared along with the move, or the car would carry its fall or roll into the new
    // place.
    if (Rigidbody* rb = rigid_.get()) {
        rb->SetVelocity(Vector3::zero);
        rb->SetAngularVelocity(Vector3::zero);
        rb->SetPosition(place.position);
        rb->SetRotation(place.rotation);
    }
    t.SetPositionAndRotation(place.position, place.rotation);
    rollTimer_ = 0;
    engineRPM = minEngineRPM;
    Call(&VehicleHooks::onReset, *this, cause);
}

void VehicleController::OnCollisionEnter(const Collision& collision) {
    if (vibration == 1 && IsLocalDriver()) {
        Handheld::Vibrate();
        // Once per car: every touch of a wall would otherwise fill the log.
        if (!vibrationLogged_) Log::Info("VIBRAZIONE ON");
        vibrationLogged_ = true;
    }
    // Light touches end here, after the vibration but before sound, damage and particles. The
    // contact check also guards the GetContact(0) below.
    if (collision.contactCount() == 0 || Magnitude(collision.relativeVelocity) < minimumCollisionForce) return;
    if (AudioSource* s = crashSound.get(); s && !crashClips.empty()) {
        const auto& clip = crashClips[static_cast<size_t>(Rand::Range(0, static_cast<int>(crashClips.size())))];
        if (clip) s->PlayOneShot(clip);
    }
    const SceneObject* other = collision.gameObject.get();
    // Without an opponent, or when the other object is gone, the general damage scale applies.
    const float scale = other && other->CompareTag(opponentTag) ? opponentDamageScale : otherDamageScale;
    Call(&VehicleHooks::onDamage, *this, Magnitude(collision.impulse) * scale);
    if (useCollisionParticles) {
        if (ParticleSystem* p = collisionParticles.get()) {
            p->transform().SetPosition(collision.GetContact(0).point);
            p->Emit(5);
        }
    }
}

}  // namespace tolvan
