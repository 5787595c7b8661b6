/*
 * Sets up the listed building materials once at Start, then destroys its own component, so a later
 * change of weather or quality isn't picked up. The weather state decides on the window light, the
 * quality level on the shader.
 */
#include "world/BuildLightNight.h"

#include "platform/engine/World.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "world/RandomWeather.h"

using namespace tolvan;

namespace {
// A list shorter than BuildMaterial gives null for the missing entries.
std::shared_ptr<Texture> At(const std::vector<std::shared_ptr<Texture>>& list, size_t i) {
    return i < list.size() ? list[i] : nullptr;
}
}  // namespace

void BuildLightNight::Start() {
    SetUpBuildings();
    Destroy(*this);
}

void BuildLightNight::SetUpBuildings() {
    if (!weather) weather = gameObject().GetComponent<RandomWeather>();
    const int state = weather ? weather->State : 0;
    // Without a RandomWeather the state is 0, which leaves the windows dark.
    const bool lit = state == 2 || state == 3;
    const int quality = QualitySettings::GetQualityLevel();
    for (size_t i = 0; i < BuildMaterial.size(); ++i) {
        Material* m = BuildMaterial[i].get();
        if (!m) continue;
        if (quality <= 0) {
            if (m->shader == stockShader) continue;  // already plain: left exactly as it is
            m->shader = stockShader;
            m->SetTexture("_MainTex", At(BuildTexture, i));
            m->renderQueue = 1991;
            continue;
        }
        m->shader = superShader;
        m->SetTexture("_MainTex", At(BuildTexture, i));
        m->SetTexture("_Reflection", At(ReflectionTexture, i));
        m->SetTexture("_Cube", RenderSettings::customReflection);
        // Setting null when unlit clears a light texture the material may still carry.
        m->SetTexture("_Emission", lit ? At(LightTexture, i) : nullptr);
        m->renderQueue = 1991;
    }
}
