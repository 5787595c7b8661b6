#pragma once
// Records a car's run, one state per physics step, and plays it back on a see-through copy
// of the car that other cars drive through. A copy of the car carries the recording.
#include <vector>

#include "common/Platform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

namespace Vrak {

class Car_Controller;
class Motorbike_Controller;

class GhostVehicle : public Component {
public:
    struct VehicleState {
        VehicleState() = default;
        VehicleState(Vec3 position, Quat rotation, Vec3 velocity, Vec3 angularVelocity, float throttle, float brake,
                     float handbrake, float steer)
            : Position(position), Rotation(rotation), Velocity(velocity), AngularVelocity(angularVelocity),
              Throttle(throttle), Brake(brake), Handbrake(handbrake), Steer(steer) {}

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
        Quat chassisRot{1, 0, 0, 0};  // the chassis' local rotation
    };

    std::vector<VehicleState> vehicleState;
    std::vector<VehicleState> vehicleStateCache;
    std::vector<MotorbikeChassisState> motorbikeChassisState;
    bool record = false;
    bool play = false;
    Ref<Car_Controller> carController;
    Ref<Motorbike_Controller> motorbikeController;
    Ref<SceneObject> motorbikeChassis;
    Ref<VehicleController> rcc_controller;
    int CurrentFrame = 0;  // the playback position

    void Start() override;
    void FixedUpdate() override;

    void StartGhost();
    void SetVehicleStateFromReplayFrame(Rigidbody& rigid, bool normalSpeed, Vec3 Pos, Quat Rot, Vec3 Vel, Vec3 aVel,
                                        float Throttle, float Brake, float Handbrake, float Steer);
    void SetMotorbikeChassisRotation(SceneObject& chassis, Quat rotation);
    void CacheValues();
    void UseCachedValues();
    void ClearValues();

private:
    void Record();
    void PlayBack();
};

}  // namespace Vrak
