/*
 * Copies one stored scenario into the shared RenderSettings and onto the current world's lights.
 * Lights the scenario does not name keep their present state.
 */
#include "platform/render/LevelLightmapData.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace tolvan {

bool LevelLightmapData::LoadLightingScenario(int index) {
    if (index < 0 || index >= static_cast<int>(lightingScenarios.size())) return false;
    const LightingScenario& s = lightingScenarios[static_cast<size_t>(index)];
    RenderSettings::ambientLight = s.ambient;
    RenderSettings::fog = s.fog;
    RenderSettings::fogColor = s.fogColor;
    RenderSettings::fogStartDistance = s.fogStart;
    RenderSettings::fogEndDistance = s.fogEnd;
    // Inactive lights too: a scenario may switch on one that the last switched off.
    const auto lights = World::Current().FindObjectsOfType<Light>(true);
    // Lights are matched by their object's name: several lights with that name all take the
    // setting, a name without a match is skipped, and of two settings for one name the later wins.
    for (const auto& setting : s.lights)
        for (Light* light : lights)
            if (light->gameObject().name() == setting.name) {
                light->color = setting.color;
                light->intensity = setting.intensity;
                light->SetEnabled(setting.on);
            }
    return true;
}

}  // namespace tolvan
