#pragma once
// The player's input on the player's vehicle: reads the device in use every frame and
// drives whichever vehicle kinds the car carries; also the pause and respawn controls.
#include "common/Platform.h"

namespace tolvan {
class VehicleController;
}

namespace Vrak {

class Car_Controller;
class Motorbike_Controller;

class PlayerControl : public Component {
public:
    enum class InputTypes { Desktop = 0, Mobile = 1, Automatic = 2 };
    enum class MobileSteerType { TiltToSteer = 0, TouchSteer = 1 };

    InputTypes inputType = InputTypes::Automatic;
    Ref<Car_Controller> car_controller;
    Ref<Motorbike_Controller> bike_controller;
    Ref<VehicleController> vehicle_controller;
    MobileSteerType mobileSteerType = MobileSteerType::TiltToSteer;
    bool autoAcceleration = false;
    // Off while something else drives the car (the command line's autopilot): the keys and
    // buttons still pause and respawn, but no input reaches the car from here.
    bool sendsDrivingInputs = true;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Upright with the same heading, 2 m higher.
    void Respawn();
    void SendInputs(float accel, float brake, float steer, float handbrake, bool nitro);

    static void BindMethods(MethodTable<PlayerControl>& t) { t.Bind("Respawn", &PlayerControl::Respawn); }

private:
    void DesktopControl();
    void MobileControl();
    void PauseRace();
    void ToggleChat();
};

}  // namespace Vrak
