/*
 * Loops for as long as the routine runs, showing one frame after each wait.
 */
#include "garage/SpriteMaterialMaker.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;

Routine SpriteMaterialMaker::SpriteAnimation() {
    for (;;) {
        // The wait comes first so that an empty list still pauses on each round instead of
        // spinning without end.
        co_await Wait(UpdateSpeed);
        if (frames.empty()) continue;
        if (index < 0 || static_cast<size_t>(index) >= frames.size()) index = 0;
        if (SpriteMaterial) SpriteMaterial->SetMainTexture(frames[static_cast<size_t>(index)]);
        index = static_cast<size_t>(index) + 1 < frames.size() ? index + 1 : 0;
    }
}
