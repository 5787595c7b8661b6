/*
 * Loops for as long as its coroutine runs: wait, mix a colour, write it to the materials. They
 * keep their own emission until the first wait ends.
 */
#include "garage/MaterialChangeColorRandom.h"

#include "platform/core/math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;

Routine MaterialChangeColorRandom::ChangeMat() {
    for (;;) {
        co_await Wait(ChangeTime);
        RandomColor();
        SetColor();
    }
}

void MaterialChangeColorRandom::RandomColor() {
    World& world = gameObject().world();
    // A 0.02 s frame with FadeTime 3 gives 0.06, so R goes from 0 to between 0.03 and 0.06.
    const float t = Clamp01(world.deltaTime() * FadeTime);
    R = Lerp(R, world.random().Range(0.5f, 1.0f), t);
    G = Lerp(G, world.random().Range(0.5f, 1.0f), t);
    B = Lerp(B, world.random().Range(0.5f, 1.0f), t);
}

void MaterialChangeColorRandom::SetColor() {
    for (const auto& m : materials)
        if (m) m->SetColor("_EmissionColor", Color{R, G, B, 1} * 3.0f);
}
