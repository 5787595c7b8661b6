#include "race/DontAllowRestart.h"

#include "common/Keys.h"
#include "race/RaceManager.h"

namespace Vrak {

void DontAllowRestart::Start() {
    // The session learns it is online in its own first frame, which may come after this
    // one: the stored switch it reads answers the same question now.
    const bool online =
        (RaceManager::instance && RaceManager::instance->IsMultiplayer) || Keys::Get(Keys::kMultiplayer) == 1;
    const bool shown = Keys::Get(Keys::kSER) != 1 && !online;
    for (const Ref<SceneObject>* button : {&Restart, &RestartEnd, &RestartDrift, &RestartFail})
        if (*button) (*button)->SetActive(shown);
}

}  // namespace Vrak
