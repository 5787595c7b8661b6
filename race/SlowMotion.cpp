#include "race/SlowMotion.h"

#include "platform/input/Input.h"

namespace Vrak {

void SlowMotion::Update() {
    if (!Input::GetKeyDown(KeyCode::C)) return;
    Time::SetTimeScale(SlowMoValue);
    slowed_ = true;
}

void SlowMotion::OnDestroy() {
    // Leaving the scene ends the slow motion; the next scene starts at normal speed.
    World& world = gameObject().world();
    if (slowed_ && world.timeScale() == SlowMoValue) world.SetTimeScale(1);
}

}  // namespace Vrak
