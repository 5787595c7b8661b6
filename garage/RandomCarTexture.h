#pragma once
// A random body texture with the scene's reflection, and the glass in the same shader.
// Pieces with `Controller` false take their controller's shader, texture index and
// reflection; the controller draws on the first request, as RandomColor does.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Cubemap.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class RandomCarTexture : public tolvan::Component {
public:
    bool Controller = true;
    int MatIndex = 0;
    int GlassIndex = 1;
    tolvan::Ref<tolvan::MeshRenderer> CarRender;
    tolvan::Ref<RandomCarTexture> script;
    std::shared_ptr<tolvan::Material> CarMaterial;
    std::shared_ptr<tolvan::Material> GlassMaterial;
    std::string shader = "Standard";
    std::shared_ptr<tolvan::Texture> texture;  // the glass
    std::vector<std::shared_ptr<tolvan::Texture>> CarTexture;
    int LiveryIndex = 0;
    std::shared_ptr<tolvan::Cubemap> Reflections;

    void Start() override;
    void SetGlass();
    void EnsureDrawn();
    bool drawn() const { return drawn_; }

private:
    bool drawn_ = false;
};
