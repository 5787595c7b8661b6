/*
 * Gives a car one random paint: the instance marked Controller draws it, and another instance
 * copies the draw from the one in script, so both show the same look. Their Start methods may run
 * in either order, because the copying side asks for the draw before it reads the values.
 */
#include "garage/NetCarMaterial.h"

#include "platform/core/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"

using namespace tolvan;

void NetCarMaterial::Take(const Vrak::Looks::PaintDraw& d) {
    color = d.color;
    metal = d.metal;
    gloss = d.gloss;
    EmitColor = d.EmitColor;
    LiveryIndex = d.LiveryIndex;
}

void NetCarMaterial::EnsureDrawn() {
    // Once drawn_ is set, a later call keeps the values, so the controller's own Start shows the
    // paint that a follower may already have copied.
    if (drawn_ || !Controller) return;
    drawn_ = true;
    Take(Vrak::Looks::DrawPaint(gameObject().world().random(), EmitTexture.size()));
}

void NetCarMaterial::Start() {
    CarRender = GetComponent<MeshRenderer>();
    CarMaterial = Vrak::Looks::OwnMaterial(CarRender.get(), MatIndex);
    if (Controller) {
        EnsureDrawn();
    } else {
        if (!script) return;
        script->EnsureDrawn();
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
    if (texture) CarMaterial->SetTexture("_MainTex", texture);
    if (Vrak::Looks::Holds(EmitTexture, LiveryIndex))
        CarMaterial->SetTexture("_EmissionMap", EmitTexture[static_cast<size_t>(LiveryIndex)]);
}
