#pragma once
// A random paint on one piece of a car: colour, metal, gloss, emission and a livery. The
// controller draws the look; a piece with `Controller` false copies its controller's
// draw, so several pieces of one car share one look. The controller draws on the first
// request, its own first frame or a copy's, so the order of their first frames does not
// matter.
#include <memory>
#include <vector>

#include "garage/RandomLooks.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class RandomColor : public tolvan::Component {
public:
    bool Controller = true;
    int MatIndex = 0;
    tolvan::Ref<tolvan::MeshRenderer> CarRender;
    tolvan::Ref<RandomColor> script;
    std::shared_ptr<tolvan::Material> CarMaterial;
    std::vector<std::shared_ptr<tolvan::Texture>> LiveryTexture;
    tolvan::Color color = tolvan::Color::black();
    float metal = 0;
    float gloss = 0;
    tolvan::Color EmitColor = tolvan::Color::black();
    int LiveryIndex = 0;

    void Start() override;
    // The controller's draw, made once; a copy asks for it before reading it.
    void EnsureDrawn();
    bool drawn() const { return drawn_; }

private:
    void Take(const Vrak::Looks::PaintDraw& d);
    bool drawn_ = false;
};
