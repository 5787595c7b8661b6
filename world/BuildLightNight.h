#pragma once
// Building materials for the quality level, with lit windows at night and in rain.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"

namespace tolvan {
class Material;
class Texture;
}  // namespace tolvan
class RandomWeather;

class BuildLightNight : public tolvan::Component {
public:
    tolvan::Ref<RandomWeather> weather;
    std::vector<std::shared_ptr<tolvan::Material>> BuildMaterial;
    std::string superShader;
    std::string stockShader;
    std::vector<std::shared_ptr<tolvan::Texture>> BuildTexture;      // parallel to BuildMaterial
    std::vector<std::shared_ptr<tolvan::Texture>> LightTexture;
    std::vector<std::shared_ptr<tolvan::Texture>> ReflectionTexture;

    void Start() override;
    void SetUpBuildings();
};
