/*
 * Paints one piece of a car with a drawn look. A controller draws it once, either in its own Start
 * or when a piece that shares it asks first; the piece then copies the values, so start order does
 * not matter.
 */
#include "garage/RandomColor.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;

void RandomColor::Take(const Vrak::Looks::PaintDraw& d) {
    color = d.color;
    metal = d.metal;
    gloss = d.gloss;
    EmitColor = d.EmitColor;
    LiveryIndex = d.LiveryIndex;
}

void RandomColor::EnsureDrawn() {
    if (drawn_ || !Controller) return;
    drawn_ = true;
    Take(Vrak::Looks::DrawPaint(gameObject().world().random(), LiveryTexture.size()));
}

void RandomColor::Start() {
    CarRender = GetComponent<MeshRenderer>();
    CarMaterial = Vrak::Looks::OwnMaterial(CarRender.get(), MatIndex);
    if (Controller) {
        EnsureDrawn();
    } else {
        if (!script) return;  // nothing to copy: the piece keeps the model's paint
        script->EnsureDrawn();
        // The values must stand in the field order of PaintDraw; metal and gloss are both floats,
        // so swapping them would still compile.
        Take({script->color, script->metal, script->gloss, script->EmitColor, script->LiveryIndex});
    }
    if (!CarMaterial) {
        Log::Warningf("{}: no material {} to paint", gameObject().name(), MatIndex);
        return;
    }
    CarMaterial->SetColor("_Color", color);
    CarMaterial->SetColor("_EmissionColor", EmitColor);
    CarMaterial->SetFloat("_Glossiness", gloss);
    CarMaterial->SetFloat("_Metallic", metal);
    // A copy's own list may be shorter than its controller's.
    if (Vrak::Looks::Holds(LiveryTexture, LiveryIndex))
        CarMaterial->SetTexture("_MainTex", LiveryTexture[static_cast<size_t>(LiveryIndex)]);
}
