/*
 * Sets the render mode of the light on its own object once at start; without a light nothing
 * happens.
 */
#include "world/LightOptimization.h"

#include "platform/engine/SceneObject.h"
#include "platform/render/Light.h"
#include "platform/render/QualitySettings.h"

using namespace tolvan;

void LightOptimization::Start() {
    if (auto* light = gameObject().GetComponent<Light>())
        light->renderMode = QualitySettings::GetQualityLevel() == 0 ? LightRenderMode::ForceVertex : LightRenderMode::Auto;
}
