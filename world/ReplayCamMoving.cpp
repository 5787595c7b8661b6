/*
 * Moves the camera a fixed step per physics tick during a replay, while a single routine reverses
 * the direction at intervals; flipping_ keeps a second routine from starting.
 */
#include "world/ReplayCamMoving.h"

#include "platform/engine/SceneObject.h"
#include "race/ReplayManager.h"

using namespace tolvan;

bool ReplayCamMoving::ReplayPlaying() {
    return Vrak::ReplayManager::instance && Vrak::ReplayManager::instance->replayState == Vrak::ReplayManager::ReplayState::Playing;
}

void ReplayCamMoving::FixedUpdate() {
    if (!ReplayPlaying()) return;
    if (!flipping_) flip_ = StartCoroutine(Flip());
    transform().Translate(up ? translation : -translation, Space::Self);
}

Routine ReplayCamMoving::Flip() {
    flipping_ = true;
    for (;;) {
        co_await Wait(time);
        up = !up;
        // Checked only after a wait, so a replay resumed before then keeps this routine.
        if (!ReplayPlaying()) break;
    }
    flipping_ = false;
}

void ReplayCamMoving::OnDisable() {
    if (flipping_) StopCoroutine(flip_);
    flipping_ = false;
}
