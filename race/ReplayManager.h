#pragma once
// Records every racer's motion during the race and plays it back after the finish, with
// pause, speed changes, looping and the cinematic camera. One per race scene.
#include <vector>

#include "common/Platform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"
#include "world/CarDamage.h"

namespace Vrak {

class Car_Controller;
class Motorbike_Controller;
class Statistics;

class ReplayManager : public Component {
public:
    enum class ReplayState { Recording = 0, Playing = 1, NONE = 2 };

    struct VehicleState {
        Vec3 Position{0, 0, 0};
        Quat Rotation{1, 0, 0, 0};
        Vec3 Velocity{0, 0, 0};
        Vec3 AngularVelocity{0, 0, 0};
        float Throttle = 0;
        float Brake = 0;
        float Handbrake = 0;
        float Steer = 0;
    };

    struct MotorbikeChassisState {
        Quat chassisRot{1, 0, 0, 0};
    };

    struct Racer {
        Ref<SceneObject> racer;
        std::vector<VehicleState> vehicleState;  // one per recorded frame
        Ref<Car_Controller> carController;
        Ref<VehicleController> rcc_controller;
        Ref<Motorbike_Controller> motorbikeController;
        std::vector<MotorbikeChassisState> motorbikeChassisState;  // a motorbike with a chassis only
    };

    Ref<SceneObject> PlayerCar;
    Ref<CarDamage> PlayerCarDamage;
    static inline Ref<ReplayManager> instance;
    ReplayState replayState = ReplayState::NONE;
    std::vector<Racer> racers = std::vector<Racer>(100);
    int CurrentFrame = 0;
    int TotalFrames = 0;  // fixed when the recording stops
    std::vector<Ref<SceneObject>> ReplayButtons;
    float ReplayPercent = 0;  // CurrentFrame / TotalFrames
    int PlaybackSpeed = 1;    // frames advanced per displayed frame; 0 = paused

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void GetRacersAndStartRecording(const std::vector<Statistics*>& allRacers);
    void StopRecording();
    int GetTotalFrames() const;
    void DestroyReplay();

    // The replay buttons of the results panel.
    void ViewReplay();
    void PauseReplay();
    void ExitReplay();
    void AdjustPlaybackSpeed(int s);

    void RestartReplay();
    void SetVehicleStateFromReplayFrame(Rigidbody& rigid, Vec3 Pos, Quat Rot, Vec3 Vel, Vec3 aVel, float Throttle,
                                        float Brake, float Handbrake, float Steer, bool normalSpeed);
    void SetMotorbikeChassisRotation(SceneObject& chassis, Quat rot);
    void ResetRaceValues() {}

    static void BindMethods(MethodTable<ReplayManager>& t) {
        t.Bind("ViewReplay", &ReplayManager::ViewReplay);
        t.Bind("PauseReplay", &ReplayManager::PauseReplay);
        t.Bind("ExitReplay", &ReplayManager::ExitReplay);
        t.Bind("AdjustPlaybackSpeed", &ReplayManager::AdjustPlaybackSpeed);
    }

private:
    void RecordFrame(Racer& slot);
    void PlaybackStep();
    void ApplyFrame(Racer& slot, int frame, bool normalSpeed);
    void FindPlayerCar();
    void ResetPlayerDamage();
    static void WriteInputs(SceneObject& car, float Throttle, float Brake, float Handbrake, float Steer);
    bool frozeTime_ = false;  // this replay's pause set the time scale to 0
};

}  // namespace Vrak
