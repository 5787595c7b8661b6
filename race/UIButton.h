#pragma once
// One on-screen driving button: a press ramps its value up to 1, a release back to 0.
#include "common/Platform.h"
#include "platform/ui/PointerEvents.h"

namespace Vrak {

class UIButton : public Component, public PointerDownHandler, public PointerUpHandler {
public:
    enum class ButtonAction {
        Accelerate = 0,
        Brake = 1,
        Handbrake = 2,
        SteerLeft = 3,
        SteerRight = 4,
        Nitro = 5,
        SwitchCamera = 6,
        Respawn = 7,
        Pause = 8
    };

    ButtonAction buttonAction = ButtonAction::Accelerate;
    float inputValue = 0;          // 0..1
    float inputSensitivity = 1.5f;  // ramp per second
    bool buttonPressed = false;

    void Update() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
};

}  // namespace Vrak
