/*
 * Finds the scene's lightmap data afresh on each call, asks it for the scenario with the given
 * index and logs the outcome.
 */
#include "world/LightingScenarioSwitcher.h"

#include "platform/core/Log.h"
#include "platform/engine/World.h"
#include "platform/render/LevelLightmapData.h"

using namespace tolvan;

void LightingScenarioSwitcher::StartLighting(int hour) {
    LocalLevelLightmapData = FindObjectOfType<LevelLightmapData>();
    // Set before loading, so it holds the requested index even when the load fails.
    LightingScenarioSelector = hour;
    if (!LocalLevelLightmapData) {
        Log::Warning("The scene has no lighting scenarios to load");
        return;
    }
    lightingScenariosCount = static_cast<int>(LocalLevelLightmapData->lightingScenarios.size());
    if (!LocalLevelLightmapData->LoadLightingScenario(hour)) {
        Log::Warningf("No lighting scenario {} (the scene has {})", hour, lightingScenariosCount);
        return;
    }
    Log::Info("Loaded lighting scenario");
}
