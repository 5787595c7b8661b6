#pragma once
// A random decal on every body piece and one random texture on every wheel of a computer
// driven car, all in one shader with the scene's reflection; the glass gets its texture.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Cubemap.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

class RandomAiColor : public tolvan::Component {
public:
    std::string MaterialShader = "Standard";
    std::vector<tolvan::Ref<tolvan::MeshRenderer>> BodyParts;
    std::vector<int> BodyMatIndex;  // per body renderer
    std::vector<std::shared_ptr<tolvan::Texture>> Decals;
    tolvan::Ref<tolvan::MeshRenderer> GlassParts;
    int GlassMatIndex = 0;
    std::shared_ptr<tolvan::Texture> GlassTexture;
    std::vector<tolvan::Ref<tolvan::MeshRenderer>> WheelsParts;
    int WheelMatIndex = 0;
    std::vector<std::shared_ptr<tolvan::Texture>> WheelColors;
    std::shared_ptr<tolvan::Cubemap> Reflections;

    void Start() override { RandomizeColor(); }
    void RandomizeColor();
    void UpdateBody(int _d);
    void UpdateGlass();
    void UpdateWheels(int _c);
};
