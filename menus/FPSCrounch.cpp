/*
 * Each frame closes part of the gap between the capsule's height and its target, using the height
 * found at start as standing height.
 */
#include "menus/FPSCrounch.h"

#include <algorithm>

#include "platform/input/Input.h"

namespace Vrak {

void FPSCrounch::Start() {
    Character = Ref<CharacterController>(gameObject().GetComponent<CharacterController>());
    if (Character) CharacterHeight = Character->height;
    else Log::Warningf("{} has no character controller to crouch", gameObject().name());
}

void FPSCrounch::Update() {
    if (!Character) return;
    const float target = Input::GetKey(KeyCode::LeftControl) ? CharacterCrounchHeight : CharacterHeight;
    // Capped at 1 so a long frame lands on the target: 0.5 seconds would otherwise give 1.5 and
    // overshoot.
    const float step = std::min(1.0f, Time::deltaTime() * 3);
    Character->height += (target - Character->height) * step;
}

}  // namespace Vrak
