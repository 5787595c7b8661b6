/*
 * Gives a lamp and its shade material one drawn colour.
 */
#include "garage/RandomLightColor.h"

#include "garage/RandomLooks.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;

void RandomLightColor::Start() {
    light = GetComponent<Light>();
    color = Vrak::Looks::RandomColour(gameObject().world().random());
    if (light) light->color = color;
    Material = Vrak::Looks::OwnMaterial(Render.get(), MatIndex);
    if (!Material) return;
    // The shade glows at 3.5 times the lamp's own colour: a red of 0.8 becomes 2.8.
    Material->SetColor("_EmissionColor", color * 3.5f);
    Material->SetTexture("_MainTex", Albedo);
    Material->SetTexture("_MetallicGlossMap", Specular);
    Material->SetTexture("_EmissionMap", Emit);
}
