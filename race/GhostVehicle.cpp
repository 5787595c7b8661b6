/*
 * Runs a ghost from FixedUpdate: while record is set it appends the pose, velocities and inputs to
 * vehicleState, and while play is set it feeds one stored state per step back into the body and
 * the controllers. StartGhost moves the component from the first mode to the second and strips the
 * copy of standings, sound and effects. CurrentFrame indexes both vehicleState and
 * motorbikeChassisState during playback. When the states run out, the component destroys its own
 * object.
 */
#include "race/GhostVehicle.h"

#include "platform/audio/AudioSource.h"
#include "platform/render/ParticleSystem.h"
#include "race/Car_Controller.h"
#include "race/Motorbike_Controller.h"
#include "race/ProgressTracker.h"
#include "race/Statistics.h"
#include "race/WaypointArrow.h"
#include "race/Wheels.h"

namespace Vrak {

void GhostVehicle::Start() {
    carController = GetComponent<Car_Controller>();
    motorbikeController = GetComponent<Motorbike_Controller>();
    // The chassis reference is replaced only when the bike names one; otherwise a chassis assigned
    // beforehand stays.
    if (motorbikeController && motorbikeController->chassis) motorbikeChassis = motorbikeController->chassis;
    rcc_controller = GetComponent<VehicleController>();
    CurrentFrame = 0;
}

void GhostVehicle::FixedUpdate() {
    if (record) Record();
    if (play) PlayBack();
}

void GhostVehicle::Record() {
    Vec3 velocity{0, 0, 0}, angularVelocity{0, 0, 0};
    if (auto* body = GetComponent<Rigidbody>()) {
        velocity = body->velocity();
        angularVelocity = body->angularVelocity();
    }
    const Vec3 position = transform().position();
    const Quat rotation = transform().rotation();
    // One state per step: playback reads state n at step n, so a car carrying two vehicle
    // kinds must not append two.
    if (Car_Controller* kit = carController.get()) {
        vehicleState.emplace_back(position, rotation, velocity, angularVelocity, kit->motorInput, kit->brakeInput,
                                  kit->handbrakeInput, kit->steerInput);
    } else if (Motorbike_Controller* bike = motorbikeController.get()) {
        // The bike supplies no handbrake value, so that slot is filled with 0 and playback does
        // not write it to a bike.
        vehicleState.emplace_back(position, rotation, velocity, angularVelocity, bike->motorInput, bike->brakeInput,
                                  0.0f, bike->steerInput);
    } else if (VehicleController* vehicle = rcc_controller.get()) {
        vehicleState.emplace_back(position, rotation, velocity, angularVelocity, vehicle->gasInput,
                                  vehicle->brakeInput, vehicle->handbrakeInput, vehicle->steerInput);
    } else {
        // Without a vehicle controller there are no inputs to store, so nothing is recorded.
        return;
    }
    if (motorbikeController && motorbikeChassis)
        motorbikeChassisState.push_back({motorbikeChassis->transform().localRotation()});
}

void GhostVehicle::PlayBack() {
    // The index advances before it is used, so state 0 is not applied, and the last state only
    // marks the end. With 5 states, steps 1 to 3 are applied and step 4 destroys the object. The
    // size is cast to int before 1 is subtracted, so an empty recording compares against -1 and
    // ends on the first step instead of wrapping to a huge number.
    CurrentFrame += 1;
    if (CurrentFrame >= static_cast<int>(vehicleState.size()) - 1) {
        play = false;
        Destroy(gameObject());
        return;
    }
    const VehicleState& s = vehicleState[CurrentFrame];
    if (auto* body = GetComponent<Rigidbody>()) {
        SetVehicleStateFromReplayFrame(*body, true, s.Position, s.Rotation, s.Velocity, s.AngularVelocity, s.Throttle,
                                       s.Brake, s.Handbrake, s.Steer);
    } else {
        transform().SetPositionAndRotation(s.Position, s.Rotation);
    }
    // The chassis list can be shorter than vehicleState, for example when no chassis was known
    // while recording, so it has its own bounds check.
    if (motorbikeChassis && CurrentFrame < static_cast<int>(motorbikeChassisState.size()))
        SetMotorbikeChassisRotation(*motorbikeChassis, motorbikeChassisState[CurrentFrame].chassisRot);
}

void GhostVehicle::SetVehicleStateFromReplayFrame(Rigidbody& rigid, bool normalSpeed, Vec3 Pos, Quat Rot, Vec3 Vel,
                                                  Vec3 aVel, float Throttle, float Brake, float Handbrake,
                                                  float Steer) {
    // At normal speed the body is moved through physics and stays non-kinematic; otherwise the
    // transform is written directly and the body becomes kinematic. PlayBack always asks for
    // normal speed.
    if (normalSpeed) {
        rigid.MovePosition(Pos);
        rigid.MoveRotation(Rot);
    } else {
        rigid.transform().SetPositionAndRotation(Pos, Rot);
    }
    rigid.SetVelocity(Vel);
    rigid.SetAngularVelocity(aVel);
    rigid.SetIsKinematic(!normalSpeed);

    if (Car_Controller* kit = carController.get()) {
        kit->controllable = true;
        kit->motorInput = Throttle;
        kit->brakeInput = Brake;
        kit->handbrakeInput = Handbrake;
        kit->steerInput = Steer;
    }
    // Motorbike_Controller applies its inputs only while controllable is set, so the flag is
    // raised together with them on each replayed step.
    if (Motorbike_Controller* bike = motorbikeController.get()) {
        bike->controllable = true;
        bike->motorInput = Throttle;
        bike->brakeInput = Brake;
        bike->steerInput = Steer;
    }
    if (VehicleController* vehicle = rcc_controller.get()) {
        vehicle->gasInput = Throttle;
        vehicle->brakeInput = Brake;
        vehicle->handbrakeInput = Handbrake;
        vehicle->steerInput = Steer;
    }
}

void GhostVehicle::SetMotorbikeChassisRotation(SceneObject& chassis, Quat rotation) {
    chassis.transform().SetLocalRotation(rotation);
}

void GhostVehicle::CacheValues() { vehicleStateCache = vehicleState; }

void GhostVehicle::UseCachedValues() {
    // An empty cache leaves the present recording untouched.
    if (!vehicleStateCache.empty()) vehicleState = vehicleStateCache;
}

void GhostVehicle::ClearValues() { vehicleState.clear(); }

void GhostVehicle::StartGhost() {
    // Recording has to stop here: a list that grows by one state per step would keep its end ahead
    // of CurrentFrame, which also advances by one.
    record = false;
    play = true;

    std::vector<SceneObject*> parts = gameObject().Descendants(true);
    parts.insert(parts.begin(), &gameObject());
    for (SceneObject* part : parts) {
        // The ghost takes no part in the standings.
        for (Statistics* stats : part->GetComponents<Statistics>()) Destroy(*stats);
        for (ProgressTracker* tracker : part->GetComponents<ProgressTracker>()) Destroy(*tracker);
        for (AudioSource* source : part->GetComponents<AudioSource>()) source->mute = true;
        for (WaypointArrow* arrow : part->GetComponents<WaypointArrow>()) arrow->SetEnabled(false);
        for (Wheels* wheel : part->GetComponents<Wheels>()) wheel->SetEnabled(false);
        // Hiding the root itself would stop the playback along with the effects.
        if (part != &gameObject() && part->GetComponent<ParticleSystem>()) part->SetActive(false);
    }
    if (Car_Controller* kit = GetComponent<Car_Controller>(); kit && kit->brakelightGroup) {
        Destroy(*kit->brakelightGroup);
        // The reference is emptied with the object, so code that tests it before switching the
        // lights finds none.
        kit->brakelightGroup = nullptr;
    }
    if (Motorbike_Controller* bike = GetComponent<Motorbike_Controller>(); bike && bike->brakelightGroup) {
        Destroy(*bike->brakelightGroup);
        bike->brakelightGroup = nullptr;
    }
}

}  // namespace Vrak
