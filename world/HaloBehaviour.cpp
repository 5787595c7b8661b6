/*
 * Switches the listed objects on or off once at start, skipping empty references.
 */
#include "world/HaloBehaviour.h"

#include "common/OptionKeys.h"
#include "platform/engine/SceneObject.h"

using namespace tolvan;

void HaloBehaviour::Start() {
    const bool show = Vrak::Keys::Get(Vrak::Keys::kParticles) == 1;
    for (auto& p : Particles)
        if (p) p->SetActive(show);
}
