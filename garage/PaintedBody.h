#pragma once
// Random paint for one piece of a car: colour, metal, gloss, glow and one picture of a
// list. One piece draws; the car's other pieces copy that draw, so the whole body matches.
// Whichever of them starts first makes the draw happen, so their start order is free.
#include <memory>

#include "garage/RandomLooks.h"
#include "platform/core/Log.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace Vrak::Looks {

template <typename Self>
class PaintedBody : public tolvan::Component {
public:
    bool Controller = true;
    int MatIndex = 0;
    tolvan::Ref<tolvan::MeshRenderer> CarRender;
    tolvan::Ref<Self> script;
    std::shared_ptr<tolvan::Material> CarMaterial;
    tolvan::Color color = tolvan::Color::black();
    float metal = 0;
    float gloss = 0;
    tolvan::Color EmitColor = tolvan::Color::black();
    int LiveryIndex = 0;

    void Start() override {
        CarRender = GetComponent<tolvan::MeshRenderer>();
        CarMaterial = OwnMaterial(CarRender.get(), MatIndex);
        if (Controller) {
            EnsureDrawn();
        } else {
            if (!script) return;  // nothing to copy: the piece keeps the model's paint
            script->EnsureDrawn();
            Take({script->color, script->metal, script->gloss, script->EmitColor, script->LiveryIndex});
        }
        if (!CarMaterial) {
            tolvan::Log::Warningf("{}: no material {} to paint", gameObject().name(), MatIndex);
            return;
        }
        CarMaterial->SetColor("_Color", color);
        CarMaterial->SetColor("_EmissionColor", EmitColor);
        CarMaterial->SetFloat("_Glossiness", gloss);
        CarMaterial->SetFloat("_Metallic", metal);
        ApplyPictures(*CarMaterial);
    }

    // The controller's draw, made once; a copy asks for it before reading it.
    void EnsureDrawn() {
        if (drawn_ || !Controller) return;
        drawn_ = true;
        Take(DrawPaint(gameObject().world().random(), PictureCount()));
    }
    bool drawn() const { return drawn_; }

protected:
    virtual size_t PictureCount() const = 0;
    // Puts entry LiveryIndex of its own list on the material; a copy's list may be shorter
    // than its controller's.
    virtual void ApplyPictures(tolvan::Material& material) = 0;

private:
    void Take(const PaintDraw& d) {
        color = d.color;
        metal = d.metal;
        gloss = d.gloss;
        EmitColor = d.EmitColor;
        LiveryIndex = d.LiveryIndex;
    }
    bool drawn_ = false;
};

}  // namespace Vrak::Looks
