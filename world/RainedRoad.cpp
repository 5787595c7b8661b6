/*
 * Each frame eases one gloss value towards its wet or dry goal and writes it to the road
 * materials, keeping the rain sound in step.
 */
#include "world/RainedRoad.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/render/Material.h"

using namespace tolvan;

void RainedRoad::Update() {
    if (Input::GetKeyDown(KeyCode::R)) IsRaining = !IsRaining;
    const float t = FadeTime * Time::deltaTime();
    if (IsRaining) {
        if (AuSource && !AuSource->isPlaying()) {
            AuSource->clip = Rain;
            AuSource->Play();
        }
        // Closes a fraction of the remaining gap: with t 0.002, 0.4 moves to 0.4011.
        Glossiness += (Rained - Glossiness) * t;
    } else {
        if (AuSource) AuSource->Stop();
        Glossiness += (Dry - Glossiness) * t;
    }
    for (const auto& m : RoadsMat)
        if (m) m->SetFloat("_Glossiness", Glossiness);
}
