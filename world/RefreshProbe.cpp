/*
 * Finds the probe at start and, if there is one, renders it once after RefreshRate seconds.
 */
#include "world/RefreshProbe.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/ReflectionProbe.h"

using namespace tolvan;

void RefreshProbe::Start() {
    probe = GetComponent<ReflectionProbe>();
    if (!probe) {
        Log::Warningf("\"{}\" has no reflection probe to refresh", gameObject().name());
        return;
    }
    StartCoroutine(Refresh());
}

Routine RefreshProbe::Refresh() {
    co_await Wait(RefreshRate);
    // Tested again because the probe may have gone during the wait.
    if (probe) probe->RenderProbe();
}
