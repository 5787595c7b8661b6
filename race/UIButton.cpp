/*
 * Each update moves the value by sensitivity times frame time, so at 1.5 a full ramp takes about
 * 0.67 seconds.
 */
#include "race/UIButton.h"

namespace Vrak {

void UIButton::Update() {
    const float direction = buttonPressed ? 1.0f : -1.0f;
    inputValue = Clamp01(inputValue + direction * Time::deltaTime() * inputSensitivity);
}

void UIButton::OnPointerDown(PointerEventData&) { buttonPressed = true; }

void UIButton::OnPointerUp(PointerEventData&) { buttonPressed = false; }

}  // namespace Vrak
