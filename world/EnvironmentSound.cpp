#include "world/EnvironmentSound.h"

#include "common/OptionKeys.h"
#include "platform/engine/SceneObject.h"

namespace {
constexpr float kQuietMusic = 0.3f;  // at this music volume or lower the ambient sound is heard
}

void EnvironmentSound::Load() {
    Volume = Vrak::Keys::Get(Vrak::Keys::kVolume);
    gameObject().SetActive(Volume <= kQuietMusic);
}
