#pragma once
// A lamp of the scenery in a random colour, with its glowing shade to match.
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

class RandomLightColor : public tolvan::Component {
public:
    tolvan::Ref<tolvan::Light> light;
    tolvan::Color color = tolvan::Color::white();
    tolvan::Ref<tolvan::MeshRenderer> Render;
    int MatIndex = 0;
    std::shared_ptr<tolvan::Texture> Albedo;
    std::shared_ptr<tolvan::Texture> Specular;
    std::shared_ptr<tolvan::Texture> Emit;
    std::shared_ptr<tolvan::Material> Material;

    void Start() override;
};
