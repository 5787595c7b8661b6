/*
 * Connects the HUD to one player at a time. UpdateControls picks the panel and the steering type
 * from the stored choice, remembers the player and then rebinds the buttons. Pedal, steering and
 * nitro buttons are handed to InputManager as references, while respawn, camera and pause get
 * click handlers. Those handlers are listed in clicks_ so that the next binding can take them off
 * again.
 */
#include "race/MobileControlManager.h"

#include "race/InputManager.h"
#include "race/PlayerCamera.h"
#include "race/PlayerControl.h"
#include "race/RaceUI.h"
#include "race/UIButton.h"

namespace Vrak {

namespace {
constexpr const char* kControlTypeKey = "MobileControlType";

void Show(const Ref<SceneObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}
}  // namespace

void MobileControlManager::Awake() {
    instance = this;
    if (!Settings::HasKey(kControlTypeKey)) Settings::SetString(kControlTypeKey, "Touch");
}

void MobileControlManager::UpdateControls(PlayerControl& control) {
    // A stored value other than these two changes neither the panels nor the steering type, but
    // the buttons are still bound.
    const std::string type = Settings::GetString(kControlTypeKey);
    if (type == "Touch") {
        Show(touchPanel, true);
        Show(tiltPanel, false);
        control.mobileSteerType = PlayerControl::MobileSteerType::TouchSteer;
    } else if (type == "Tilt") {
        Show(touchPanel, false);
        Show(tiltPanel, true);
        control.mobileSteerType = PlayerControl::MobileSteerType::TiltToSteer;
    }
    // This must be set before the binding, because the respawn handler captures playerControl as
    // it is at that moment.
    playerControl = control;
    SetMobileUiButtons();
}

void MobileControlManager::SetMobileUiButtons() {
    // Without an InputManager this returns before RemoveClicks, so earlier handlers stay in place.
    if (!InputManager::instance) return;
    // Binding again must not stack handlers: two pause handlers would cancel each other out.
    RemoveClicks();
    auto& mobile = InputManager::instance->mobileInput;
    for (UIButton* ui : GetComponentsInChildren<UIButton>()) {
        Button* button = ui->GetComponent<Button>();
        switch (ui->buttonAction) {
            // If several buttons share one of these actions, the last one found takes the slot.
            case UIButton::ButtonAction::Accelerate: mobile.accelerate = ui; break;
            case UIButton::ButtonAction::Brake: mobile.brake = ui; break;
            case UIButton::ButtonAction::Handbrake: mobile.handBrake = ui; break;
            case UIButton::ButtonAction::SteerLeft: mobile.steerLeft = ui; break;
            case UIButton::ButtonAction::SteerRight: mobile.steerRight = ui; break;
            case UIButton::ButtonAction::Nitro: mobile.nitro = ui; break;
            case UIButton::ButtonAction::Respawn:
                if (button)
                    AddClick(*button, [control = playerControl] {
                        if (control) control->Respawn();
                    });
                break;
            case UIButton::ButtonAction::SwitchCamera:
                // The camera is looked up while binding, not on the click. If none exists yet, the
                // button gets no handler until the next binding.
                if (button)
                    if (PlayerCamera* found = FindObjectOfType<PlayerCamera>())
                        AddClick(*button, [camera = Ref<PlayerCamera>(found)] {
                            if (!camera) return;
                            camera->index += 1;
                            camera->CycleCameraPositions();
                        });
                break;
            case UIButton::ButtonAction::Pause:
                // A RaceUI must exist for the handler to be added, but the click asks for the
                // instance again and so reaches the current one.
                if (button && RaceUI::instance)
                    AddClick(*button, [] {
                        if (RaceUI::instance) RaceUI::instance->PauseResume();
                    });
                break;
        }
    }
}

void MobileControlManager::AddClick(Button& button, std::function<void()> handler) {
    clicks_.emplace_back(Ref<Button>(button), button.onClick.AddListener(std::move(handler)));
}

void MobileControlManager::RemoveClicks() {
    // A button may be gone by now, so each reference is tested before its handler is removed.
    // Listeners added by others are not touched.
    for (auto& [button, handle] : clicks_)
        if (button) button->onClick.RemoveListener(handle);
    clicks_.clear();
}

}  // namespace Vrak
