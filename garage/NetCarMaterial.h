#pragma once
// As RandomColor, for models whose look varies by emission map: the main texture stays
// the model's own and the drawn index picks the emission map.
#include <memory>
#include <vector>

#include "garage/RandomLooks.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class NetCarMaterial : public tolvan::Component {
public:
    bool Controller = true;
    int MatIndex = 0;
    tolvan::Ref<tolvan::MeshRenderer> CarRender;
    tolvan::Ref<NetCarMaterial> script;
    std::shared_ptr<tolvan::Material> CarMaterial;
    std::shared_ptr<tolvan::Texture> texture;
    std::vector<std::shared_ptr<tolvan::Texture>> EmitTexture;
    tolvan::Color color = tolvan::Color::black();
    float metal = 0;
    float gloss = 0;
    tolvan::Color EmitColor = tolvan::Color::black();
    int LiveryIndex = 0;

    void Start() override;
    void EnsureDrawn();
    bool drawn() const { return drawn_; }

private:
    void Take(const Vrak::Looks::PaintDraw& d);
    bool drawn_ = false;
};
