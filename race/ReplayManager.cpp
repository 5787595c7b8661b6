/*
 * Update acts on replayState: Recording appends a frame to each racer's slot, and Playing advances
 * CurrentFrame and writes the stored pose, velocity and inputs back to the vehicles. The calls
 * build on each other: GetRacersAndStartRecording fills the slots, StopRecording fixes
 * TotalFrames, and ViewReplay does nothing while that count is zero. PlaybackSpeed is the step in
 * whole frames, with 0 for a pause. Pausing may also stop the game's time scale, and frozeTime_
 * records that so it can be undone.
 */
#include "race/ReplayManager.h"

#include <algorithm>

#include "race/CameraManager.h"
#include "race/Car_Controller.h"
#include "race/Motorbike_Controller.h"
#include "race/RaceManager.h"
#include "race/RaceUI.h"
#include "race/Statistics.h"

namespace Vrak {

namespace {
constexpr float kRestartFadeSpeed = 0.3f;
constexpr float kRepairedLife = 200;
}  // namespace

void ReplayManager::Awake() {
    instance = this;
    replayState = ReplayState::NONE;
}

void ReplayManager::Start() { FindPlayerCar(); }

void ReplayManager::Update() {
    switch (replayState) {
        case ReplayState::Recording:
            for (Racer& slot : racers) RecordFrame(slot);
            break;
        case ReplayState::Playing: PlaybackStep(); break;
        case ReplayState::NONE: break;
    }
}

void ReplayManager::OnDestroy() {
    // A replay paused at time scale 0 must not freeze the next scene.
    if (frozeTime_ && gameObject().world().timeScale() == 0) gameObject().world().SetTimeScale(1);
}

// Only references that are still empty are filled in, so the method can be called again once a car
// has appeared.
void ReplayManager::FindPlayerCar() {
    // Online every player's car is tagged "Player"; the session knows which one is this client's.
    if (!PlayerCar && RaceManager::instance) PlayerCar = RaceManager::instance->_PlayerCar;
    if (!PlayerCar) PlayerCar = FindWithTag("Player");
    if (PlayerCar && !PlayerCarDamage) PlayerCarDamage = PlayerCar->GetComponent<CarDamage>();
}

void ReplayManager::GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers) {
    // Every racer gets a slot, even when the scene made fewer than the race has racers.
    racers.resize(allRacers.size());
    for (size_t i = 0; i < allRacers.size(); ++i) {
        Racer& slot = racers[i];
        Statistics* racer = allRacers[i];
        // A null entry leaves an empty slot and keeps the indexes aligned with allRacers;
        // recording and playback both skip such a slot.
        slot.racer = racer ? &racer->gameObject() : nullptr;
        slot.carController = racer ? racer->GetComponent<Car_Controller>() : nullptr;
        slot.motorbikeController = racer ? racer->GetComponent<Motorbike_Controller>() : nullptr;
        slot.rcc_controller = racer ? racer->GetComponent<VehicleController>() : nullptr;
    }
    replayState = ReplayState::Recording;
}

// Appends the current inputs and motion to the slot. Inputs come from the first controller found,
// in the order car, motorbike, general vehicle; with none of them nothing is recorded. A motorbike
// has no handbrake input, so that value stays 0, as do the velocities of a car without a
// Rigidbody.
void ReplayManager::RecordFrame(Racer& slot) {
    if (!slot.racer) return;
    VehicleState state;
    // One frame per slot and displayed frame, whichever vehicle kinds the car carries.
    if (Car_Controller* kit = slot.carController.get()) {
        state.Throttle = kit->motorInput;
        state.Brake = kit->brakeInput;
        state.Handbrake = kit->handbrakeInput;
        state.Steer = kit->steerInput;
    } else if (Motorbike_Controller* bike = slot.motorbikeController.get()) {
        state.Throttle = bike->motorInput;
        state.Brake = bike->brakeInput;
        state.Steer = bike->steerInput;
    } else if (VehicleController* vehicle = slot.rcc_controller.get()) {
        state.Throttle = vehicle->gasInput;
        state.Brake = vehicle->brakeInput;
        state.Handbrake = vehicle->handbrakeInput;
        state.Steer = vehicle->steerInput;
    } else {
        return;
    }
    SceneObject& car = *slot.racer;
    state.Position = car.transform().position();
    state.Rotation = car.transform().rotation();
    if (auto* body = car.GetComponent<Rigidbody>()) {
        state.Velocity = body->velocity();
        state.AngularVelocity = body->angularVelocity();
    }
    slot.vehicleState.push_back(state);
    if (Motorbike_Controller* bike = slot.motorbikeController.get(); bike && bike->chassis)
        slot.motorbikeChassisState.push_back({bike->chassis->transform().localRotation()});
}

void ReplayManager::StopRecording() {
    replayState = ReplayState::NONE;
    TotalFrames = GetTotalFrames();
}

// The first slot sets the length of the replay for all racers.
int ReplayManager::GetTotalFrames() const {
    return racers.empty() ? 0 : static_cast<int>(racers.front().vehicleState.size());
}

void ReplayManager::DestroyReplay() {
    for (auto& button : ReplayButtons)
        if (button) button->SetActive(false);
    Destroy(*this);
}

// The player's car must be found before the damage is reset, since the reset works through
// PlayerCarDamage. Racer input is disabled so that live control does not compete with the recorded
// values, and the Replay race state is what lets PauseReplay stop time.
void ReplayManager::ViewReplay() {
    if (TotalFrames <= 0) return;
    // The player's car may have been spawned after this component's first frame.
    FindPlayerCar();
    ResetPlayerDamage();
    if (CameraManager::instance) CameraManager::instance->ActivateCinematicCamera();
    if (RaceManager* race = RaceManager::instance.get()) {
        for (Racer& slot : racers)
            if (slot.racer) race->DisableRacerInput(*slot.racer);
        race->SwitchRaceState(RaceState::Replay);
    }
    replayState = ReplayState::Playing;
}

// The recording begins before the race's damage was done, so the damage textures, smoke and sound
// are cleared and the car's life is refilled.
void ReplayManager::ResetPlayerDamage() {
    CarDamage* damage = PlayerCarDamage.get();
    if (!damage) return;
    if (damage->Source) damage->Source->Stop();
    if (damage->bodyMaterial) damage->bodyMaterial->SetTexture("_DamageTex", nullptr);
    if (damage->glassMaterial) damage->glassMaterial->SetTexture("_DamageTex", nullptr);
    if (damage->ParticleSmoke) damage->ParticleSmoke->Stop();
    damage->CarLife = kRepairedLife;
}

void ReplayManager::PlaybackStep() {
    // A negative speed rewinds, and the clamp keeps the frame from dropping below 0. Near the
    // start the speed returns to 1: at speed -2, frame 3 becomes 1 and playback turns forward
    // again.
    CurrentFrame = std::max(0, CurrentFrame + PlaybackSpeed);
    if (CurrentFrame <= 2) AdjustPlaybackSpeed(1);

    // Speeds above 1 may step over the last frame, so the end is "reached or passed".
    const int end = GetTotalFrames() - 1;
    // Read after the adjustment above, which may just have changed the speed.
    const bool normalSpeed = PlaybackSpeed == 1;
    for (Racer& slot : racers) {
        // CurrentFrame is read anew for each slot. With ten frames end is 9; when the first slot
        // reaches it, RestartReplay sets the frame to 0, so the other slots apply frame 0 and the
        // fade starts just once.
        if (CurrentFrame >= end) {
            RestartReplay();
            continue;
        }
        ApplyFrame(slot, CurrentFrame, normalSpeed);
    }
    ReplayPercent = TotalFrames > 0 ? static_cast<float>(CurrentFrame) / static_cast<float>(TotalFrames) : 0.0f;
}

void ReplayManager::ApplyFrame(Racer& slot, int frame, bool normalSpeed) {
    // A racer that is gone is skipped; one that recorded fewer frames holds its last one.
    if (!slot.racer || slot.vehicleState.empty()) return;
    // PlaybackStep never passes a negative frame, so the cast cannot wrap. With 100 recorded
    // frames, frame 120 uses index 99.
    const size_t index = std::min(static_cast<size_t>(frame), slot.vehicleState.size() - 1);
    const VehicleState& s = slot.vehicleState[index];
    SceneObject& car = *slot.racer;
    if (auto* body = car.GetComponent<Rigidbody>()) {
        SetVehicleStateFromReplayFrame(*body, s.Position, s.Rotation, s.Velocity, s.AngularVelocity, s.Throttle,
                                       s.Brake, s.Handbrake, s.Steer, normalSpeed);
    } else {
        car.transform().SetPositionAndRotation(s.Position, s.Rotation);
        WriteInputs(car, s.Throttle, s.Brake, s.Handbrake, s.Steer);
    }
    if (Motorbike_Controller* bike = slot.motorbikeController.get();
        bike && bike->chassis && !slot.motorbikeChassisState.empty()) {
        // The chassis list has its own limit because frames recorded without a chassis add nothing
        // to it.
        const size_t chassisIndex = std::min(index, slot.motorbikeChassisState.size() - 1);
        SetMotorbikeChassisRotation(*bike->chassis, slot.motorbikeChassisState[chassisIndex].chassisRot);
    }
}

// At normal speed the body is moved through the physics engine and stays dynamic. At any other
// speed, a pause included, it jumps straight to the pose and is made kinematic, so gravity and
// collisions cannot push it off the recorded path.
void ReplayManager::SetVehicleStateFromReplayFrame(Rigidbody& rigid, Vec3 Pos, Quat Rot, Vec3 Vel, Vec3 aVel,
                                                   float Throttle, float Brake, float Handbrake, float Steer,
                                                   bool normalSpeed) {
    if (normalSpeed) {
        rigid.MovePosition(Pos);
        rigid.MoveRotation(Rot);
        rigid.SetIsKinematic(false);
    } else {
        rigid.transform().SetPositionAndRotation(Pos, Rot);
        rigid.SetIsKinematic(true);
    }
    rigid.SetVelocity(Vel);
    rigid.SetAngularVelocity(aVel);
    WriteInputs(rigid.gameObject(), Throttle, Brake, Handbrake, Steer);
}

// Unlike RecordFrame, which reads one controller, this writes to every kind the car carries, so
// they all agree. The motorbike takes no handbrake value.
void ReplayManager::WriteInputs(SceneObject& car, float Throttle, float Brake, float Handbrake, float Steer) {
    if (auto* kit = car.GetComponent<Car_Controller>()) {
        kit->motorInput = Throttle;
        kit->brakeInput = Brake;
        kit->handbrakeInput = Handbrake;
        kit->steerInput = Steer;
    }
    if (auto* bike = car.GetComponent<Motorbike_Controller>()) {
        bike->motorInput = Throttle;
        bike->brakeInput = Brake;
        bike->steerInput = Steer;
    }
    if (auto* vehicle = car.GetComponent<VehicleController>()) {
        vehicle->gasInput = Throttle;
        vehicle->brakeInput = Brake;
        vehicle->handbrakeInput = Handbrake;
        vehicle->steerInput = Steer;
    }
}

void ReplayManager::SetMotorbikeChassisRotation(SceneObject& chassis, Quat rot) {
    chassis.transform().SetLocalRotation(rot);
}

void ReplayManager::RestartReplay() {
    if (RaceUI::instance) RaceUI::instance->StartCoroutine("ScreenFadeOut", Value(kRestartFadeSpeed));
    CurrentFrame = 0;
}

// Choosing the current speed again returns to 1: a second call with 2 ends fast playback. Any call
// also lifts a slowed or stopped time scale, so changing speed ends a pause.
void ReplayManager::AdjustPlaybackSpeed(int s) {
    PlaybackSpeed = s == PlaybackSpeed ? 1 : s;
    if (Time::timeScale() < 1) {
        Time::SetTimeScale(1);
        frozeTime_ = false;
    }
}

// Works as a toggle. Resuming always goes on at speed 1, whatever the speed was before the pause.
void ReplayManager::PauseReplay() {
    if (PlaybackSpeed == 0) {
        PlaybackSpeed = 1;
        Time::SetTimeScale(1);
        frozeTime_ = false;
        return;
    }
    PlaybackSpeed = 0;
    // Time stops only while the replay is watched. Behind the results panel the exit and
    // restart fades run on scaled time and would never end at time scale 0.
    const RaceManager* race = RaceManager::instance.get();
    if (race && race->_raceState == RaceState::Replay) {
        Time::SetTimeScale(0);
        frozeTime_ = true;
    }
}

// replayState stays Playing, so the cars keep replaying after the race state changes. Passing 1
// gives normal speed whatever the current speed is, and ends a pause.
void ReplayManager::ExitReplay() {
    if (RaceManager::instance) RaceManager::instance->SwitchRaceState(RaceState::Complete);
    AdjustPlaybackSpeed(1);
}

}  // namespace Vrak
