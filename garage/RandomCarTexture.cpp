/*
 * Gives the pieces of one car the same texture: the controller draws an index and takes the
 * scene's reflection once, and the other pieces copy both from it. A piece may start before its
 * controller, so its Start calls EnsureDrawn on the controller first, and the later call from the
 * controller's own Start changes nothing.
 */
#include "garage/RandomCarTexture.h"

#include "garage/RandomLooks.h"
#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/RenderSettings.h"

using namespace tolvan;

void RandomCarTexture::EnsureDrawn() {
    if (drawn_ || !Controller) return;
    drawn_ = true;
    LiveryIndex = gameObject().world().random().Range(0, static_cast<int>(CarTexture.size()));
    Reflections = RenderSettings::customReflection;
}

void RandomCarTexture::Start() {
    CarRender = GetComponent<MeshRenderer>();
    CarMaterial = Vrak::Looks::OwnMaterial(CarRender.get(), MatIndex);
    if (Controller) {
        // Drawn before the material check, so a controller with no material still has values for
        // its pieces.
        EnsureDrawn();
        if (!CarMaterial) {
            Log::Warningf("{}: no material {} to texture", gameObject().name(), MatIndex);
            return;
        }
        CarMaterial->shader = shader;
        if (Vrak::Looks::Holds(CarTexture, LiveryIndex))
            CarMaterial->SetTexture("_MainTex", CarTexture[static_cast<size_t>(LiveryIndex)]);
        CarMaterial->SetTexture("_Cube", Reflections);
        SetGlass();
        return;
    }
    if (!script || !CarMaterial) return;
    script->EnsureDrawn();
    CarMaterial->shader = script->shader;
    LiveryIndex = script->LiveryIndex;
    Reflections = script->Reflections;
    // The index belongs to the controller's list, so the picture is taken from there and not from
    // this piece's CarTexture.
    if (Vrak::Looks::Holds(script->CarTexture, LiveryIndex))
        CarMaterial->SetTexture("_MainTex", script->CarTexture[static_cast<size_t>(LiveryIndex)]);
    CarMaterial->SetTexture("_Cube", Reflections);
}

void RandomCarTexture::SetGlass() {
    GlassMaterial = Vrak::Looks::OwnMaterial(CarRender.get(), GlassIndex);
    if (!GlassMaterial) return;
    GlassMaterial->shader = shader;
    GlassMaterial->SetTexture("_MainTex", texture);
    GlassMaterial->SetTexture("_Cube", Reflections);
}
