#pragma once
// A random neon under a computer-driven car. The first five colours of the list stand for
// no neon: drawing one of them removes the neon and shows the car's shadow.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

class RandomNeon : public tolvan::Component {
public:
    static constexpr int kNoNeonEntries = 5;

    tolvan::Ref<tolvan::MeshRenderer> NeonProjector;  // the glow on the ground
    std::string NeonShader = "Neon";
    int i = 0;
    std::vector<tolvan::Color> colors;
    std::shared_ptr<tolvan::Material> neonMat;
    tolvan::Ref<tolvan::SceneObject> Neon;
    tolvan::Ref<tolvan::SceneObject> Shadow;
    std::shared_ptr<tolvan::Texture> NeonTexture;
    std::shared_ptr<tolvan::Texture> FallOffTexture;

    void Start() override;
};
