/*
 * Turns the local player's keyboard, gamepad or touch input into driving values for whichever
 * vehicle controllers share the object. Awake finds those controllers, and Start disables the
 * component for another player's car or when there is no input manager. Each Update then reads one
 * input scheme and passes the result through SendInputs, the one place that writes to the
 * controllers. Pause, respawn and chat are handled apart from that path, so they still work when
 * driving inputs are held back.
 */
#include "race/PlayerControl.h"

#include <algorithm>

#include "online/RoamSession.h"
#include "platform/input/Input.h"
#include "platform/net/NetworkView.h"
#include "platform/vehicle/VehicleController.h"
#include "race/Car_Controller.h"
#include "race/InputManager.h"
#include "race/MobileControlManager.h"
#include "race/Motorbike_Controller.h"
#include "race/RaceManager.h"
#include "race/UIButton.h"

namespace Vrak {

namespace {
constexpr const char* kAutoAccelerationKey = "AutoAcceleration";

// A control absent from the layout reads as not pressed.
float Value(const Ref<UIButton>& button) { return button ? button->inputValue : 0.0f; }
}  // namespace

void PlayerControl::Awake() {
    car_controller = GetComponent<Car_Controller>();
    bike_controller = GetComponent<Motorbike_Controller>();
    vehicle_controller = GetComponent<VehicleController>();
}

void PlayerControl::Start() {
    // Another player's car online: its owner drives it, and neither this client's keys nor
    // its controller may.
    if (auto* view = GetComponent<NetworkView>(); view && !view->IsMine()) {
        if (vehicle_controller) vehicle_controller->canControl = false;
        SetEnabled(false);
        return;
    }
    if (!InputManager::instance) {
        Log::Error("No Input Manager Found! Please Create an Input Manager by going to Window/Vrakmond/RaceComponents");
        SetEnabled(false);
        return;
    }
    // Read once at start, so a later change of the setting does not reach this component by
    // itself. Any text other than exactly "True" means off.
    autoAcceleration = Settings::GetString(kAutoAccelerationKey) == "True";
    if ((inputType == InputTypes::Mobile || inputType == InputTypes::Automatic) && MobileControlManager::instance)
        MobileControlManager::instance->UpdateControls(*this);
}

void PlayerControl::Update() {
    if (!InputManager::instance) return;  // the manager left with its scene: no input
    // Everything but Desktop goes to the mobile path, including an inputType that is still
    // Automatic.
    if (inputType == InputTypes::Desktop) DesktopControl();
    else MobileControl();
}

void PlayerControl::DesktopControl() {
    const InputManager& manager = *InputManager::instance;
    if (manager.inputDevice == InputManager::InputDevice::XboxController) {
        const auto& pad = manager.xboxControllerInput;
        const float accel = autoAcceleration ? 1.0f : std::clamp(Input::GetAxis(pad.verticalAxis), 0.0f, 1.0f);
        const float brake = std::clamp(Input::GetAxis(pad.negativeVerticalAxis), 0.0f, 1.0f);
        const float steer = std::clamp(Input::GetAxis(pad.horizontalAxis), -1.0f, 1.0f);
        const float handbrake = Input::GetButton(pad.handbrakeButton) ? 1.0f : 0.0f;
        SendInputs(accel, brake, steer, handbrake, Input::GetButton(pad.nitroButton));
        if (Input::GetButtonDown(pad.pauseButton)) PauseRace();
        if (Input::GetButtonDown(pad.respawnButton)) Respawn();
        if (Input::GetButtonDown(pad.chatButton)) ToggleChat();
    } else {
        const auto& keys = manager.keyboardInput;
        const float vertical = Input::GetAxis(keys.verticalAxis);
        const float accel = autoAcceleration ? 1.0f : std::clamp(vertical, 0.0f, 1.0f);
        // One axis serves both pedals here, unlike the gamepad's two: -0.6 gives no gas and brake
        // 0.6.
        const float brake = std::clamp(-vertical, 0.0f, 1.0f);
        const float handbrake = std::clamp(Input::GetAxis(keys.handbrakeAxis), 0.0f, 1.0f);
        const float steer = std::clamp(Input::GetAxis(keys.horizontalAxis), -1.0f, 1.0f);
        SendInputs(accel, brake, steer, handbrake, Input::GetKey(keys.nitroKey));
        if (Input::GetKeyDown(keys.pauseKey)) PauseRace();
        if (Input::GetKeyDown(keys.respawnKey)) Respawn();
        if (Input::GetKeyDown(keys.chatKey)) ToggleChat();
    }
}

void PlayerControl::MobileControl() {
    const auto& buttons = InputManager::instance->mobileInput;
    float steer = 0;
    if (mobileSteerType == MobileSteerType::TouchSteer) {
        // Both buttons must exist or the steering stays at zero. Pressed equally they cancel out,
        // as in 1 - 1 = 0.
        if (buttons.steerRight && buttons.steerLeft) steer = buttons.steerRight->inputValue - buttons.steerLeft->inputValue;
    } else {
        // Tilt steering passes the sideways acceleration on as it is, without the clamp the
        // desktop axes get.
        steer = Input::acceleration().x;
    }
    const float accel = autoAcceleration ? 1.0f : Value(buttons.accelerate);
    const float brake = Value(buttons.brake);
    const float handbrake = Value(buttons.handBrake);
    const bool nitro = buttons.nitro && buttons.nitro->buttonPressed;
    SendInputs(accel, brake, steer, handbrake, nitro);
}

void PlayerControl::SendInputs(float accel, float brake, float steer, float handbrake, bool nitro) {
    // The controllers keep the values they last received, since nothing is zeroed here.
    if (!sendsDrivingInputs) return;
    // Any braking cuts the gas. Automatic acceleration depends on this: it asks for a constant 1,
    // so a brake of 0.2 must turn that into gas 0 for the car to slow.
    if (brake > 0) accel = 0;
    if (Car_Controller* car = car_controller.get()) {
        car->motorInput = accel;
        car->brakeInput = brake;
        car->steerInput = steer;
        car->handbrakeInput = handbrake;
        car->usingNitro = nitro;
    }
    // The motorbike has no handbrake input, so that value is dropped for it.
    if (Motorbike_Controller* bike = bike_controller.get()) {
        bike->motorInput = accel;
        bike->brakeInput = brake;
        bike->steerInput = steer;
        bike->usingNitro = nitro;
    }
    // The platform's car has no nitrous of its own: that is a separate component.
    if (VehicleController* vehicle = vehicle_controller.get()) {
        vehicle->gasInput = accel;
        vehicle->brakeInput = brake;
        vehicle->steerInput = steer;
        vehicle->handbrakeInput = handbrake;
    }
}

// A race takes precedence; a roam session is searched for only when no race manager exists, and
// its paused state is flipped.
void PlayerControl::PauseRace() {
    if (RaceManager::instance) {
        RaceManager::instance->PauseRace();
        return;
    }
    // Free roam and the laser-race map have no race: their own session pauses.
    if (auto* city = FindObjectOfType<RoamSession>()) city->PauseResume(!city->IsPaused);
}

void PlayerControl::ToggleChat() {
    // Only a free-roam or laser-race session online has a room to chat with.
    if (RaceManager::instance) return;
    if (auto* city = FindObjectOfType<RoamSession>(); city && city->IsMultiplayer) city->OpenCloseChat();
}

void PlayerControl::Respawn() {
    Transform& t = transform();
    // Only the heading survives: angles of 10, 90, 170 become 0, 90, 0. The car stays where it is
    // on the map and is raised by 2, which gives it room to drop onto its wheels.
    t.SetRotation(Euler(0, t.eulerAngles().y, 0));
    t.SetPosition(t.position() + Vec3(0, 2, 0));
}

}  // namespace Vrak
